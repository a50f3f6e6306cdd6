#include "flow/AppPresence.h"

#include <exception>

#include "flow/Platform.h"
#include "state/Game.h"

namespace cp {

bool AppPresence::query(Game& game, const std::string& bundleID) {
  auto& device = game.service<Platform>().device();
  game.log().write(" ********LaunchOtherApp ");
  try {
    return device.canLaunchApp(bundleID);
  } catch (const std::exception& e) {
    game.log().write(std::string("exception") + e.what());
    return false;
  }
}

}  // namespace cp
