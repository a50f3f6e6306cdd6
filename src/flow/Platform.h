#pragma once

#include <memory>
#include <optional>
#include <string>

#include "flow/BuildSettings.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/sdk/DeviceServices.h"

namespace cp {

class Game;

// The Game's one ads network and one set of device services, built from the build settings
// and the Game's seed and headless flag on first use. Reached as game.service<Platform>().
class Platform {
 public:
  explicit Platform(Game& game);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Settings to use instead of data/build-settings.json. Only before the network or the device
  // services were first used; later it throws std::logic_error.
  void useSettings(BuildSettings settings);
  // The build settings, read and checked on first use (DataError when they are bad).
  const BuildSettings& settings();

  sdk::AdsNetwork& ads();
  sdk::DeviceServices& device();

  // Opens an address through the device services, which check it first; headless runs only
  // log it. False (and logged) when refused.
  bool openAddress(const std::string& url);

 private:
  Game& game_;
  std::optional<BuildSettings> settings_;
  std::unique_ptr<sdk::AdsNetwork> ads_;
  std::unique_ptr<sdk::DeviceServices> device_;
};

}  // namespace cp
