#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/EventWorker.h"

namespace cp::sdk {

// What an ad request carries. The stand-in serves every request alike, so targeting is kept only
// so callers can say what they would ask a real network for; a default-constructed request is
// the plain one (no keywords, no extras).
struct AdRequest {
  std::vector<std::string> keywords;
};

// Banner sizes. smartBanner spans the full screen width at the device's banner height.
enum class AdSize { banner, largeBanner, mediumRectangle, smartBanner };

enum class AdPosition { top, bottom };

// Life of one ad object. failed: the last load found no ad (or a bad unit id); closed: a
// full-screen ad that was shown and dismissed. Both accept a new load.
enum class AdState { none, loading, loaded, failed, shown, hidden, closed, destroyed };

std::string_view toString(AdState state);

// What the viewer earned from a rewarded video.
struct Reward {
  std::string type = "coins";
  double amount = 1.0;
};

// Show calls that put an ad on screen, and how loads ended.
struct AdCounters {
  std::uint64_t bannerShows = 0;
  std::uint64_t interstitialShows = 0;
  std::uint64_t rewardedShows = 0;
  std::uint64_t loadsFilled = 0;
  std::uint64_t loadsFailed = 0;
};

// One word per ad kind, for the script driver's "print ads".
//   banner:        "shown" | "hidden" | "destroyed" | "none"
//   interstitial:  "loading" | "loaded" | "showing" | "none"
//   rewarded:      "loading" | "loaded" | "showing" | "none"
struct AdsSnapshot {
  std::string_view banner = "none";
  std::string_view interstitial = "none";
  std::string_view rewarded = "none";
};

// How an AdsNetwork behaves. The manual clock is the default: load times then pass only as the
// owner advances the network from its frame, so a headless run at a fixed step sees every load
// finish on the same frame each time. The wall clock suits a caller without a frame.
struct AdsOptions {
  EventWorker::Clock clock = EventWorker::Clock::manual;
  double loadSeconds = 1.0;  // from a load call to its outcome
  double fillRate = 1.0;     // chance that a load finds an ad, 0..1
  std::uint64_t seed = 1;    // the same seed gives the same run of fill outcomes
  Reward reward;             // what completeRewardedVideo() pays
  // How a full-screen ad runs for its viewer: an interstitial may be closed after a short wait;
  // a rewarded video runs this long to pay, and may be skipped (unpaid) a little after it starts.
  double interstitialCloseSeconds = 3.0;
  double videoSeconds = 30.0;
  double videoSkipSeconds = 5.0;
};

// The full-screen ad up now, as its viewer sees it, timed on the network's clock.
struct ShownAd {
  enum class Kind { interstitial, rewardedVideo };
  Kind kind = Kind::interstitial;
  double seconds = 0.0;        // on screen so far
  double videoSeconds = 0.0;   // a video's running time; 0 for an interstitial
  double closableAfter = 0.0;  // from then on the viewer is offered a close (a skip, for a video)
  bool rewardEarned = false;   // this viewing has paid

  bool closable() const { return seconds >= closableAfter; }
  // A video watched to its end: the viewer has earned the reward.
  bool videoEnded() const { return kind == Kind::rewardedVideo && seconds >= videoSeconds; }
  double secondsLeft() const {
    const double end = kind == Kind::rewardedVideo ? videoSeconds : closableAfter;
    return end > seconds ? end - seconds : 0.0;
  }
};

}  // namespace cp::sdk
