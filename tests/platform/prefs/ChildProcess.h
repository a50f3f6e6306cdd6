#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace cp::test {

// Runs `body` in a forked child and returns the report it produced: empty when every check held,
// otherwise one line per failed check. For what must not happen in the test process itself
// (dropping privileges, lowering resource limits). The child leaves through _exit, so no
// destructor of the parent's objects runs twice.
inline std::string runInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    try {
      report = body();
    } catch (const std::exception& e) {
      report = std::string("exception: ") + e.what();
    } catch (...) {
      report = "unknown exception";
    }
    std::size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report += "child ended abnormally (wait status " + std::to_string(status) + ")\n";
  }
  return report;
}

// Collects failed checks inside a child.
class ChildChecks {
 public:
  void check(bool ok, const std::string& what) {
    if (!ok) report_ += what + "\n";
  }
  const std::string& report() const { return report_; }

 private:
  std::string report_;
};

}  // namespace cp::test
