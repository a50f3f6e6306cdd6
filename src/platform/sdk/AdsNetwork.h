#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/sdk/AdTypes.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/EventWorker.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/RewardedVideo.h"

namespace cp::sdk {

class AdsCore;

// Our stand-in for a mobile ads network: it makes banner, interstitial and rewarded-video ads,
// fills loads at a seeded rate after a load time, and delivers every outcome and notification
// (load ended, closed, rewarded, initialised) on its own worker thread.
//
// Time. With the manual clock (the default) load times pass only through advance(), which the
// owner calls from its frame with the frame's real time; a headless run at a fixed step is then
// deterministic when it calls flush() after advance(): every outcome that fell due in that step
// has been delivered before the frame goes on. With the wall clock loads end on their own.
//
// Every operation may be called from any thread, the worker thread included. Destruction stops
// the worker: nothing queued is delivered, a handler already running is waited for, and no
// handler runs after the destructor returns. Ads still held afterwards answer but do nothing.
class AdsNetwork {
 public:
  using InitHandler = std::function<void()>;
  enum class ViewerAction { close, reward };
  using ViewerListener = std::function<void(ViewerAction)>;

  explicit AdsNetwork(Log& log, AdsOptions options = {});
  ~AdsNetwork();
  AdsNetwork(const AdsNetwork&) = delete;
  AdsNetwork& operator=(const AdsNetwork&) = delete;

  // onComplete runs on the worker thread at the next delivery. Loads do not wait for it.
  void initialize(InitHandler onComplete);
  bool isInitialized() const;

  // The plain request: no targeting, no extras.
  static AdRequest defaultRequest() { return AdRequest{}; }

  std::shared_ptr<BannerView> createBanner(std::string unitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId);
  // The same object on every call.
  std::shared_ptr<RewardedVideo> rewardedVideo();

  // The viewer dismisses the interstitial or rewarded video on screen: false when none is up.
  bool closeShownAd();
  // The viewer watched the rewarded video on screen to the end: raises its rewarded
  // notification once per viewing; the video stays up until closed. False when no rewarded
  // video is up or this viewing has already paid.
  bool completeRewardedVideo();
  bool fullScreenAdShown() const;
  // What the viewer of the full-screen ad up now sees: its kind, how long it has been up, when
  // it may be closed; none when no full-screen ad is up.
  std::optional<ShownAd> shownAd() const;
  // Hears every closeShownAd and completeRewardedVideo call, on the caller's thread, before it
  // acts: what the viewer did, for a recording of the run. Replaces any earlier listener.
  void setViewerListener(ViewerListener listener);

  // Moves the manual clock; ignored on the wall clock.
  void advance(double seconds);
  double now() const;
  // Blocks until every event due by now has been delivered (see EventWorker::flush).
  void flush();

  void setLoadSeconds(double seconds);
  void setFillRate(double rate);
  void setVideoSeconds(double seconds);

  AdCounters counters() const;
  // The newest banner and interstitial and the rewarded video, as "print ads" shows them.
  AdsSnapshot snapshot() const;

 private:
  void heard(ViewerAction action) const;

  std::shared_ptr<AdsCore> core_;
  mutable std::mutex viewerMutex_;
  ViewerListener viewerListener_;
  std::shared_ptr<RewardedVideo> rewarded_;
};

}  // namespace cp::sdk
