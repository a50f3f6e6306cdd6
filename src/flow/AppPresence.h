#pragma once

#include <functional>
#include <string>

namespace cp {

class Game;
class Log;

// The launch query behind both IsAppInstalled operations: can the device start an app with
// this package id? On the desktop a launch intent is a desktop entry the system can run.
class AppPresence {
 public:
  // Logs " ********LaunchOtherApp " before asking. Only the question itself is guarded: an error
  // there is logged as "exception" and its message and counts as not installed. Failing to reach
  // the device services at all is left to the caller.
  static bool query(Game& game, const std::string& bundleID);
  // The guarded part on its own: " ********LaunchOtherApp ", then the question; an error in it
  // logs "exception" and its message and answers false.
  static bool ask(Log& log, const std::function<bool()>& launchQuery);
};

}  // namespace cp
