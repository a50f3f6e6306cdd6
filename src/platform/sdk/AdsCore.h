#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/sdk/AdTypes.h"
#include "platform/sdk/EventWorker.h"

namespace cp::sdk {

class AdObject;

// What an AdsNetwork shares with the ad objects it made. Ads keep it alive, so an ad the caller
// holds on to after the network is gone still answers (and does nothing). One mutex guards every
// ad's state and the network's own, so a notification handler may call any ad operation from
// the worker thread: no lock is held while handlers run.
class AdsCore {
 public:
  AdsCore(Log& log, const AdsOptions& options);

  // Ends the worker: nothing queued is delivered, and nothing is delivered after this returns.
  void shutdown();

  // Out-of-range values are pulled into range: a rate into 0..1, a time to zero or more.
  void setLoadSeconds(double seconds);
  void setFillRate(double rate);
  void setVideoSeconds(double seconds);

  // One fill outcome from the seeded sequence. Caller holds mutex.
  bool drawFill();
  // Whether a unit id could be one the ad network issued: printable, no spaces, not too long.
  static bool plausibleUnitId(std::string_view unitId);

  Log& log;
  EventWorker worker;

  std::mutex mutex;
  // Guarded by mutex:
  double loadSeconds;
  double fillRate;
  std::mt19937_64 random;
  Reward reward;
  bool initialized = false;
  bool shutDown = false;
  AdCounters counters;
  // The interstitial or rewarded video on screen; at most one full-screen ad is up at a time.
  std::shared_ptr<AdObject> shownFullScreen;
  bool shownRewardEarned = false;
  double shownAt = 0.0;  // on the worker's clock
  double interstitialCloseSeconds;
  double videoSeconds;
  double videoSkipSeconds;
  std::weak_ptr<AdObject> newestBanner;
  std::weak_ptr<AdObject> newestInterstitial;
  std::weak_ptr<AdObject> rewardedVideo;
};

}  // namespace cp::sdk
