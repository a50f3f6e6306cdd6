#include "platform/sdk/AdsCore.h"

#include <algorithm>
#include <cmath>

namespace cp::sdk {

namespace {

constexpr std::size_t kMaxUnitIdLength = 128;

double clampRate(double rate) {
  if (!(rate > 0.0)) return 0.0;  // NaN too
  return std::min(rate, 1.0);
}

double clampSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return 0.0;
  return seconds;
}

}  // namespace

AdsCore::AdsCore(Log& log, const AdsOptions& options)
    : log(log),
      worker(options.clock),
      loadSeconds(clampSeconds(options.loadSeconds)),
      fillRate(clampRate(options.fillRate)),
      random(options.seed),
      reward(options.reward),
      interstitialCloseSeconds(clampSeconds(options.interstitialCloseSeconds)),
      videoSeconds(clampSeconds(options.videoSeconds)),
      videoSkipSeconds(clampSeconds(options.videoSkipSeconds)) {}

void AdsCore::shutdown() {
  std::shared_ptr<AdObject> shown;
  {
    std::lock_guard lock(mutex);
    shutDown = true;
    // The shown ad holds this core; letting go of it here breaks that loop.
    shown = std::move(shownFullScreen);
  }
  worker.stop();
}

void AdsCore::setLoadSeconds(double seconds) {
  std::lock_guard lock(mutex);
  loadSeconds = clampSeconds(seconds);
}

void AdsCore::setVideoSeconds(double seconds) {
  std::lock_guard lock(mutex);
  videoSeconds = clampSeconds(seconds);
}

void AdsCore::setFillRate(double rate) {
  std::lock_guard lock(mutex);
  fillRate = clampRate(rate);
}

bool AdsCore::drawFill() {
  // 53 random bits make a uniform double in [0, 1); the standard distributions are not the same
  // on every standard library, and a seed must replay the same fills everywhere.
  const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
  return u < fillRate;
}

bool AdsCore::plausibleUnitId(std::string_view unitId) {
  if (unitId.empty() || unitId.size() > kMaxUnitIdLength) return false;
  return std::all_of(unitId.begin(), unitId.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
  });
}

}  // namespace cp::sdk
