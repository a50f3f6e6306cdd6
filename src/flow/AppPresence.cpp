/*
 * Asks the device whether it can launch a package, logging the attempt and turning an exception
 * into false.
 */
#include "flow/AppPresence.h"

#include <exception>

#include "flow/Platform.h"
#include "platform/engine/Log.h"
#include "state/Game.h"

namespace cp {

bool AppPresence::query(Game& game, const std::string& bundleID) {
  auto& device = game.service<Platform>().device();
  // Capturing by reference works because ask calls the lambda before it returns.
  return ask(game.log(), [&device, &bundleID] { return device.canLaunchApp(bundleID); });
}

bool AppPresence::ask(Log& log, const std::function<bool()>& launchQuery) {
  log.write(" ********LaunchOtherApp ");
  try {
    return launchQuery();
  } catch (const std::exception& e) {
    log.write(std::string("exception") + e.what());
    return false;
  }
}

}  // namespace cp
