#include "flow/Platform.h"

#include <stdexcept>

#include "state/Game.h"

namespace cp {

Platform::Platform(Game& game) : game_(game) {}

Platform::~Platform() = default;

void Platform::useSettings(BuildSettings settings) {
  if (ads_ || device_) {
    throw std::logic_error("Platform::useSettings: the ads network or device services are in use");
  }
  settings_ = std::move(settings);
}

const BuildSettings& Platform::settings() {
  if (!settings_) {
    settings_ = BuildSettings::load(game_.contentPath(std::string(BuildSettings::kFileName)));
  }
  return *settings_;
}

sdk::AdsNetwork& Platform::ads() {
  if (!ads_) {
    const BuildSettings& s = settings();
    sdk::AdsOptions options;
    // The network's clock moves with the frames (AdManager advances it), so a seeded headless
    // run sees every load end on the same frame each time.
    options.clock = sdk::EventWorker::Clock::manual;
    options.loadSeconds = s.adLoadSeconds;
    options.fillRate = s.adFillRate;
    options.seed = game_.options().seed;
    ads_ = std::make_unique<sdk::AdsNetwork>(game_.log(), options);
  }
  return *ads_;
}

sdk::DeviceServices& Platform::device() {
  if (!device_) {
    sdk::DeviceOptions options;
    options.headless = game_.options().headless;
    options.appIdentifier = settings().appId;
    device_ = std::make_unique<sdk::DeviceServices>(game_.log(), options);
  }
  return *device_;
}

bool Platform::openAddress(const std::string& url) { return device().openUrl(url); }

}  // namespace cp
