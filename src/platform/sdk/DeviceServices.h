#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace cp::sdk {

struct DeviceOptions {
  // Headless: addresses are written to the log ("open url: <address>") instead of opened.
  bool headless = true;
  std::string appIdentifier = "com.coverpoint.game";
  // The program that opens an address: a name looked up in PATH, or a path.
  std::string opener = "xdg-open";
  // Where desktop entries are looked for; unset: the XDG folders of the environment.
  std::optional<std::vector<std::filesystem::path>> applicationDirs;
};

// The phone's services as the game uses them, on a desktop: vibration, quitting, the app's own
// identifier, opening an address (checked by AddressRules, then handed to the opener as one
// argument, never through a shell) and asking whether another app could be launched (a desktop
// entry for its package id). Safe from any thread.
class DeviceServices {
 public:
  explicit DeviceServices(Log& log, DeviceOptions options = {});

  void vibrate();
  std::uint64_t vibrations() const;

  void requestQuit();
  bool quitRequested() const;

  std::string appIdentifier() const;
  void setAppIdentifier(std::string identifier);

  // False for an address AddressRules refuses (logged as "open url rejected: <address>
  // (<reason>)") and when the opener cannot be started. Does not wait for the opener to finish.
  bool openUrl(std::string_view url);
  // Addresses opened (headless: logged) so far, in order.
  std::vector<std::string> openedUrls() const;

  // Whether <packageId>.desktop is in one of the application folders. An id that breaks the
  // package-id rule is refused (logged) before any file is looked at.
  bool canLaunchApp(std::string_view packageId) const;

  bool headless() const;
  void setHeadless(bool headless);
  void setOpener(std::string opener);
  std::vector<std::filesystem::path> applicationDirs() const;
  void setApplicationDirs(std::vector<std::filesystem::path> dirs);

  // The XDG application folders, most important first: $XDG_DATA_HOME/applications (else
  // $HOME/.local/share/applications), then <dir>/applications for each entry of $XDG_DATA_DIRS
  // (default /usr/local/share:/usr/share). Relative entries are skipped, as the XDG rules say.
  // Null stands for an unset variable.
  static std::vector<std::filesystem::path> xdgApplicationDirs(const char* dataHome,
                                                               const char* home,
                                                               const char* dataDirs);
  static std::vector<std::filesystem::path> xdgApplicationDirsFromEnvironment();

 private:
  bool launch(const std::string& opener, const std::string& url);

  Log& log_;
  mutable std::mutex mutex_;
  DeviceOptions options_;
  std::vector<std::filesystem::path> applicationDirs_;
  std::vector<std::string> opened_;
  std::uint64_t vibrations_ = 0;
  bool quitRequested_ = false;
};

}  // namespace cp::sdk
