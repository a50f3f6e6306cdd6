// Several copies of the game starting at once on one new save folder.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

constexpr int kWritesEach = 150;

std::string keyOf(int process, int i) {
  return "P" + std::to_string(process) + "-" + std::to_string(i);
}

// The child's report: whether its store reached the file, then one byte a write (1 saved).
[[noreturn]] void writer(const std::filesystem::path& dir, int process, int start, int report) {
  alarm(60);
  char go = 0;
  if (read(start, &go, 1) < 0) _exit(3);  // returns when the parent closes its end: all at once
  Log log;
  std::string acks(static_cast<std::size_t>(kWritesEach) + 1, '0');
  {
    SettingsStore store(dir, log);
    acks[0] = store.persistent() ? '1' : '0';
    for (int i = 0; i < kWritesEach; ++i) {
      if (store.setInt(keyOf(process, i), i)) acks[static_cast<std::size_t>(i) + 1] = '1';
    }
    // A write that failed and was saved by a later one counts as saved too.
    if (store.flush()) std::fill(acks.begin() + 1, acks.end(), '1');
  }
  if (write(report, acks.data(), acks.size()) != static_cast<ssize_t>(acks.size())) _exit(4);
  _exit(0);
}

class StartedTogether : public ::testing::TestWithParam<int> {};

TEST_P(StartedTogether, EveryAcknowledgedWriteIsThereAfterwards) {
  const int processes = GetParam();
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / "new";  // not even the folder exists yet
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> pids;
  std::vector<int> reports;
  for (int p = 0; p < processes; ++p) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      close(report[0]);
      writer(folder, p, start[0], report[1]);
    }
    close(report[1]);
    pids.push_back(pid);
    reports.push_back(report[0]);
  }
  close(start[0]);
  close(start[1]);  // go

  std::vector<std::string> acks;
  for (std::size_t p = 0; p < pids.size(); ++p) {
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(reports[p], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
    close(reports[p]);
    int status = 0;
    waitpid(pids[p], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << p << ": " << status;
    acks.push_back(got);
  }

  Log log;
  SettingsStore store(folder, log);
  int acknowledged = 0;
  int missing = 0;
  for (int p = 0; p < processes; ++p) {
    const std::string& a = acks[static_cast<std::size_t>(p)];
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kWritesEach) + 1) << "process " << p;
    EXPECT_EQ(a[0], '1') << "process " << p << " ran from memory";
    for (int i = 0; i < kWritesEach; ++i) {
      if (a[static_cast<std::size_t>(i) + 1] != '1') continue;
      ++acknowledged;
      if (store.getInt(keyOf(p, i), -1) != i) ++missing;
    }
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged << " acknowledged writes";
  // On an idle machine they all are; each lost one would have been said to its program.
  EXPECT_GT(acknowledged, 0);
  EXPECT_EQ(log.size(), 0u) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(Processes, StartedTogether, ::testing::Values(2, 6));

}  // namespace
}  // namespace cp
