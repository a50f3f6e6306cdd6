/*
 * Tests how DeviceServices records device actions, opens addresses, looks up installed apps and
 * works out the application folders. Opening is checked in headless mode, where the address goes
 * to the log, and with a small script as the opener, whose output file shows which arguments
 * arrived. App lookup runs against desktop entry files written into temporary folders. Many checks
 * compare log text literally, so the wording of those messages is pinned here too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/DeviceServices.h"
#include "support/TempDir.h"

namespace cp::sdk {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // it is made executable or started.
  std::ofstream(path, std::ios::binary) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

// A file that cannot be opened gives nullopt, which stays distinct from the empty string of an
// empty file.
std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The opener runs on its own; its output is waited for, with plenty of time.
std::optional<std::string> waitForFile(const fs::path& path) {
  // The steady clock keeps the deadline unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // This returns as soon as the file can be opened, even if it is empty, so a writer has to put
    // the finished file in place in one step.
    if (auto text = readFile(path)) return text;
    std::this_thread::yield();
  }
  return std::nullopt;
}

// Names the application folders outright, so that lookups are tested against folders the test
// itself made.
DeviceOptions withDirs(std::vector<fs::path> dirs) {
  DeviceOptions options;
  options.applicationDirs = std::move(dirs);
  return options;
}

TEST(DeviceServices, CountsVibrationsAndRemembersQuit) {
  Log log;
  DeviceServices device(log, withDirs({}));
  EXPECT_EQ(device.appIdentifier(), "com.coverpoint.game");
  device.setAppIdentifier("com.example.other");
  EXPECT_EQ(device.appIdentifier(), "com.example.other");
  device.vibrate();
  device.vibrate();
  EXPECT_EQ(device.vibrations(), 2u);
  EXPECT_FALSE(device.quitRequested());
  device.requestQuit();
  EXPECT_TRUE(device.quitRequested());
}

TEST(DeviceServices, HeadlessOpenWritesTheAddressToTheLog) {
  Log log;
  DeviceServices device(log, withDirs({}));
  // An assertion that stops the test: going on without headless mode could start a real opener on
  // the machine running it.
  ASSERT_TRUE(device.headless());
  EXPECT_TRUE(device.openUrl("market://details?id=com.coverpoint.game"));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"open url: market://details?id=com.coverpoint.game"}));
  EXPECT_EQ(device.openedUrls(),
            (std::vector<std::string>{"market://details?id=com.coverpoint.game"}));
}

TEST(DeviceServices, ARefusedAddressIsLoggedOnOneLineWithItsReason) {
  Log log;
  DeviceServices device(log, withDirs({}));
  // The newline must come out as the four characters \x0a. Logged raw, it would begin a second
  // line that reads like a successful open.
  EXPECT_FALSE(device.openUrl("https://x.com/\nopen url: https://evil.example"));
  EXPECT_FALSE(device.openUrl("http://example.com"));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "open url rejected: https://x.com/\\x0aopen url: https://evil.example "
                             "(control character at 14)",
                             "open url rejected: http://example.com (scheme 'http' not allowed)"}));
  EXPECT_TRUE(device.openedUrls().empty());

  // An overlong address is cut in the log rather than flooding it.
  EXPECT_FALSE(device.openUrl("https://x.com/" + std::string(3000, 'a')));
  // The address is 3014 characters long, yet the whole line has to stay under 300, with three dots
  // marking the cut and the reason kept after it.
  const std::string last = log.lines().back();
  EXPECT_LT(last.size(), 300u);
  EXPECT_NE(last.find("aaa... (longer than 2048)"), std::string::npos) << last;
}

// A stand-in opener that records how many arguments it got and the first one.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = dir.path() / "opened";
    opener = dir.path() / "fake-opener";
    // The script writes to a .tmp file and renames it with mv, so waitForFile sees either no file
    // or the complete one. The first line of the output is the argument count and the second is
    // the first argument.
    writeFile(opener,
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + output.string() + ".tmp' && mv '" +
                  output.string() + ".tmp' '" + output.string() + "'\n",
              true);
    device.setHeadless(false);
    device.setOpener(opener.string());
  }

  test::TempDir dir;
  fs::path output;
  fs::path opener;
  Log log;
  DeviceServices device{log, withDirs({})};
};

TEST_F(OpenerTest, TheAddressReachesTheOpenerAsOneUntouchedArgument) {
  const std::string url = "https://example.com/a;b?x=1&y=2+3#frag";
  // The refused address comes first. If a shell ever interpreted it, the file checked for below
  // would appear.
  EXPECT_FALSE(device.openUrl("https://x.com/$(touch " + (dir.path() / "pwned").string() + ")"));
  ASSERT_TRUE(device.openUrl(url));
  // A count of 1 shows that the ; ? & and # in the address did not split it, and the second line
  // shows that it arrived unchanged.
  EXPECT_EQ(waitForFile(output), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
  EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{url}));
  EXPECT_FALSE(log.contains("open url: " + url));  // opened, not logged as headless
}

TEST_F(OpenerTest, AMissingOrBrokenOpenerFails) {
  device.setOpener((dir.path() / "no-such-opener").string());
  EXPECT_FALSE(device.openUrl("https://example.com/"));
  EXPECT_TRUE(
      log.contains("open url failed: " + (dir.path() / "no-such-opener").string() + " not found"));

  // A bare name without a slash, in contrast to the full path tried above.
  device.setOpener("coverpoint-no-such-opener-on-path");
  EXPECT_FALSE(device.openUrl("https://example.com/"));

  // Executable but not a program: exec itself fails, in the child, and is reported back.
  const fs::path broken = dir.path() / "broken-opener";
  writeFile(broken, std::string("\x01\x02\x03 not a program", 18), true);
  device.setOpener(broken.string());
  EXPECT_FALSE(device.openUrl("https://example.com/"));
  bool reported = false;
  for (const auto& line : log.lines()) {
    // rfind with position 0 can match just at the start of the line, so this is a prefix test.
    // Whatever follows the opener's path is left open.
    reported =
        reported || line.rfind("open url failed: could not start " + broken.string(), 0) == 0;
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(device.openedUrls().empty());
}

class LaunchTest : public ::testing::Test {
 protected:
  fs::path userApps() const { return dir.path() / "home" / "applications"; }
  fs::path systemApps() const { return dir.path() / "system" / "applications"; }

  test::TempDir dir;
  Log log;
};

TEST_F(LaunchTest, FindsDesktopEntriesInAnyApplicationFolder) {
  writeFile(userApps() / "com.example.mine.desktop", "[Desktop Entry]\n");
  writeFile(systemApps() / "org.example.shared.desktop", "[Desktop Entry]\n");
  fs::create_directories(systemApps() / "org.example.folder.desktop");  // a folder, not an entry
  // The missing folder stands between the two real ones, so finding the shared entry proves that
  // the search goes on past a folder that does not exist.
  DeviceServices device(log, withDirs({userApps(), dir.path() / "missing", systemApps()}));

  EXPECT_TRUE(device.canLaunchApp("com.example.mine"));
  EXPECT_TRUE(device.canLaunchApp("org.example.shared"));
  EXPECT_FALSE(device.canLaunchApp("org.example.absent"));
  EXPECT_FALSE(device.canLaunchApp("org.example.folder"));
}

TEST_F(LaunchTest, IdsThatCouldLeaveTheFolderNeverReachTheFileSystem) {
  // Entries that a traversal from the application folder would find.
  writeFile(dir.path() / "home" / "x.desktop", "[Desktop Entry]\n");
  writeFile(dir.path() / "home" / "com.evil.desktop", "[Desktop Entry]\n");
  writeFile(userApps() / "sub" / "com.example.deep.desktop", "[Desktop Entry]\n");
  DeviceServices device(log, withDirs({userApps()}));

  // Matching files exist for the first three ids: "../x", for instance, leads from
  // home/applications to home/x.desktop. A false answer for those therefore comes from refusing
  // the id, not from an absent file.
  for (const std::string id :
       {"../x", "../com.evil", "sub/com.example.deep", "/etc/passwd", "com.example.deep\n", ""}) {
    EXPECT_FALSE(device.canLaunchApp(id)) << id;
  }
  EXPECT_TRUE(log.contains("can launch app: refused package id '../x'"));
  EXPECT_TRUE(log.contains("can launch app: refused package id 'com.example.deep\\x0a'"));
}

TEST(DeviceServicesXdg, ApplicationFoldersFollowTheXdgRules) {
  using Dirs = std::vector<fs::path>;
  struct Case {
    const char* dataHome;
    const char* home;
    const char* dataDirs;
    Dirs expected;
  };
  // An absolute data home wins; when it is unset, empty or relative, .local/share under home takes
  // its place. Unset or empty data dirs give the two /usr defaults. In the last row there is no
  // home, so no user folder is listed, and "relative::/only" splits into a relative part, an empty
  // part and /only, of which the absolute one survives.
  const std::vector<Case> cases = {
      {"/data",
       "/home/me",
       "/opt/share:/usr/share",
       {"/data/applications", "/opt/share/applications", "/usr/share/applications"}},
      {nullptr,
       "/home/me",
       nullptr,
       {"/home/me/.local/share/applications", "/usr/local/share/applications",
        "/usr/share/applications"}},
      {"relative/data",
       "/home/me",
       "",
       {"/home/me/.local/share/applications", "/usr/local/share/applications",
        "/usr/share/applications"}},
      {"", nullptr, "relative::/only", {"/only/applications"}},
  };
  for (const auto& c : cases) {
    // Streaming a null char pointer is undefined behaviour, so unset values are printed as a
    // placeholder.
    EXPECT_EQ(DeviceServices::xdgApplicationDirs(c.dataHome, c.home, c.dataDirs), c.expected)
        << (c.dataHome ? c.dataHome : "(unset)") << " | " << (c.home ? c.home : "(unset)") << " | "
        << (c.dataDirs ? c.dataDirs : "(unset)");
  }
}

}  // namespace
}  // namespace cp::sdk
