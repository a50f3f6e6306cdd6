/*
 * Gives the game its device calls: vibration and quit flags, opening addresses and looking up
 * installed applications. An address is checked, then either just logged when headless or passed
 * to an opener program started as a detached process, and it is recorded only if that step
 * succeeded. Application lookup searches the desktop-entry folders, taken from the options or
 * worked out from the environment. One mutex guards the settings and records; slow work such as
 * starting processes or probing files runs on copies made under it.
 */
#include "platform/sdk/DeviceServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/sdk/AddressRules.h"
#include "platform/sdk/LogText.h"

namespace cp::sdk {

namespace {

constexpr std::string_view kDefaultDataDirs = "/usr/local/share:/usr/share";
constexpr std::string_view kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// The regular-file test matters because a folder with its search bit set also passes access with
// X_OK. stat follows symbolic links, so a link to a program counts.
bool runnableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The opener's full path. An empty PATH entry would mean the working folder; it is skipped so a
// file dropped there is never run.
std::optional<std::string> findProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // A name with a slash is taken as a path and PATH is not searched, as a shell does.
  if (name.find('/') != std::string::npos) {
    return runnableFile(name) ? std::optional<std::string>(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  const std::string_view dirs = (path && *path) ? std::string_view(path) : kDefaultPath;
  std::size_t start = 0;
  // For "/a:/b" the entries end at 2 and at 5, the size; start then becomes 6 and ends the loop.
  // Using <= lets the last entry, which has no colon after it, go through the same steps.
  while (start <= dirs.size()) {
    const auto end = std::min(dirs.find(':', start), dirs.size());
    const std::string_view dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + name;
      if (runnableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Runs between fork and exec, where write is permitted. A failed write is ignored because the
// process has no other way to report and is about to exit.
void writeErrno(int fd, int error) {
  [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
}

}  // namespace

DeviceServices::DeviceServices(Log& log, DeviceOptions options)
    : log_(log), options_(std::move(options)) {
  // Folders given in the options replace the environment's list entirely, even when the given list
  // is empty.
  applicationDirs_ =
      options_.applicationDirs ? *options_.applicationDirs : xdgApplicationDirsFromEnvironment();
}

void DeviceServices::vibrate() {
  std::lock_guard lock(mutex_);
  ++vibrations_;
}

std::uint64_t DeviceServices::vibrations() const {
  std::lock_guard lock(mutex_);
  return vibrations_;
}

void DeviceServices::requestQuit() {
  std::lock_guard lock(mutex_);
  quitRequested_ = true;
}

bool DeviceServices::quitRequested() const {
  std::lock_guard lock(mutex_);
  return quitRequested_;
}

std::string DeviceServices::appIdentifier() const {
  std::lock_guard lock(mutex_);
  return options_.appIdentifier;
}

void DeviceServices::setAppIdentifier(std::string identifier) {
  std::lock_guard lock(mutex_);
  options_.appIdentifier = std::move(identifier);
}

bool DeviceServices::openUrl(std::string_view url) {
  if (const std::string reason = AddressRules::checkUrl(url); !reason.empty()) {
    log_.write("open url rejected: " + LogText::printable(url) + " (" + reason + ")");
    return false;
  }
  const std::string address(url);
  // The settings are copied so that the mutex is free during launch, which waits on other
  // processes.
  bool headless = true;
  std::string opener;
  {
    std::lock_guard lock(mutex_);
    headless = options_.headless;
    opener = options_.opener;
  }
  if (headless) {
    // The address can be logged as it is: checkUrl has let through only printable ASCII without
    // spaces.
    log_.write("open url: " + address);
  } else if (!launch(opener, address)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  // Reached after a headless log line or a started opener, so rejected and failed addresses never
  // enter the list.
  opened_.push_back(address);
  return true;
}

std::vector<std::string> DeviceServices::openedUrls() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

// Returns true once the opener's program image has started; what the opener then does with the
// address is not known here. The address travels as a single argument, with no shell to parse it
// at this step.
bool DeviceServices::launch(const std::string& opener, const std::string& url) {
  const std::optional<std::string> program = findProgram(opener);
  if (!program) {
    log_.write("open url failed: " + LogText::printable(opener) + " not found");
    return false;
  }
  // Everything the child needs is made before fork: after it, in a process with other threads,
  // only async-signal-safe calls are allowed.
  std::string arg0 = opener;
  // execv takes pointers to non-const char, hence these local copies; argv points into them, so
  // they must outlive the fork.
  std::string arg1 = url;
  char* const argv[] = {arg0.data(), arg1.data(), nullptr};

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    log_.write(std::string("open url failed: pipe: ") + std::strerror(errno));
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    // Saved first because the close calls may overwrite errno.
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    log_.write(std::string("open url failed: fork: ") + std::strerror(error));
    return false;
  }
  if (child == 0) {
    // The child only forks the opener and leaves at once, so the game reaps it straight away
    // and the opener, orphaned, is reaped by the system whenever it ends.
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::setsid();
      // Gives the opener an empty standard input, so it cannot read the game's terminal. A result
      // of 0 means descriptor 0 was free and is already in place; closing it would undo that.
      const int devNull = ::open("/dev/null", O_RDONLY);
      if (devNull > 0) {
        ::dup2(devNull, 0);
        ::close(devNull);
      }
      ::execv(program->c_str(), argv);
      // Reached only when execv failed, as it does not return on success. _exit skips the exit
      // handlers and stream flushing that belong to the game's process.
      writeErrno(report[1], errno);
      ::_exit(127);
    }
    // The second fork can fail as well; sending its errno down the same pipe lets the parent
    // handle both failures in one place.
    if (grandchild < 0) writeErrno(report[1], errno);
    ::_exit(0);
  }
  ::close(report[1]);
  // This wait is short, because the child exits right after its fork; a signal may interrupt it,
  // so EINTR tries again.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  // Blocks until the write ends are closed. An exec that worked gives end of file and got is 0; a
  // failed one gives the errno. The parent's own write end had to be closed above, or end of file
  // would never come.
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    log_.write("open url failed: could not start " + LogText::printable(*program) + ": " +
               std::strerror(error));
    return false;
  }
  return true;
}

bool DeviceServices::canLaunchApp(std::string_view packageId) const {
  // A valid id has no slash and no "..", so the file name built from it cannot lead out of the
  // folders searched.
  if (!AddressRules::isPackageId(packageId)) {
    log_.write("can launch app: refused package id '" + LogText::printable(packageId) + "'");
    return false;
  }
  const std::string file = std::string(packageId) + ".desktop";
  for (const auto& dir : applicationDirs()) {
    // The overload with an error code does not throw, so a missing or unreadable folder counts as
    // no match and the search moves on.
    std::error_code error;
    if (std::filesystem::is_regular_file(dir / file, error)) return true;
  }
  return false;
}

bool DeviceServices::headless() const {
  std::lock_guard lock(mutex_);
  return options_.headless;
}

void DeviceServices::setHeadless(bool headless) {
  std::lock_guard lock(mutex_);
  options_.headless = headless;
}

void DeviceServices::setOpener(std::string opener) {
  std::lock_guard lock(mutex_);
  options_.opener = std::move(opener);
}

std::vector<std::filesystem::path> DeviceServices::applicationDirs() const {
  std::lock_guard lock(mutex_);
  return applicationDirs_;
}

void DeviceServices::setApplicationDirs(std::vector<std::filesystem::path> dirs) {
  std::lock_guard lock(mutex_);
  applicationDirs_ = std::move(dirs);
}

// The user's folder comes first, then the system ones in list order. With no data home, home
// "/home/a" and no list, the result is /home/a/.local/share/applications,
// /usr/local/share/applications and /usr/share/applications.
std::vector<std::filesystem::path> DeviceServices::xdgApplicationDirs(const char* dataHome,
                                                                      const char* home,
                                                                      const char* dataDirs) {
  std::vector<std::filesystem::path> dirs;
  std::filesystem::path userData;
  // A relative or empty data home is passed over in favour of home, so results do not depend on
  // the working folder; if neither is absolute, no user folder is added.
  if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
    userData = dataHome;
  } else if (home && std::filesystem::path(home).is_absolute()) {
    userData = std::filesystem::path(home) / ".local" / "share";
  }
  if (!userData.empty()) dirs.push_back(userData / "applications");

  const std::string_view list =
      (dataDirs && *dataDirs) ? std::string_view(dataDirs) : kDefaultDataDirs;
  std::size_t start = 0;
  while (start <= list.size()) {
    const auto end = std::min(list.find(':', start), list.size());
    const std::filesystem::path dir(list.substr(start, end - start));
    // Drops relative entries and also the empty ones that a doubled or trailing colon leaves.
    if (dir.is_absolute()) dirs.push_back(dir / "applications");
    start = end + 1;
  }
  return dirs;
}

std::vector<std::filesystem::path> DeviceServices::xdgApplicationDirsFromEnvironment() {
  // getenv returns null for an unset variable, which xdgApplicationDirs accepts for all three
  // arguments.
  return xdgApplicationDirs(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                            std::getenv("XDG_DATA_DIRS"));
}

}  // namespace cp::sdk
