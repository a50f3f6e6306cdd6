/*
 * Turns calls from the owner and the viewer into changes on a core shared with the ads, and into
 * tasks on that core's worker. State changes at once under the core's mutex, while the matching
 * notification is posted with zero delay and runs later on the worker thread. Ads are handed out
 * as shared pointers; the core remembers the newest ones weakly for the status words and holds
 * strongly only the full-screen ad that is up. Closing and rewarding both act on that one pointer,
 * so neither takes an ad argument.
 */
#include "platform/sdk/AdsNetwork.h"

#include <algorithm>
#include <utility>

#include "platform/sdk/AdsCore.h"

namespace cp::sdk {

namespace {

// Loading, loaded and failed all read as "none": a banner that has an ad but was never shown is
// not reported.
std::string_view bannerWord(AdState state) {
  switch (state) {
    case AdState::shown:
      return "shown";
    case AdState::hidden:
      return "hidden";
    case AdState::destroyed:
      return "destroyed";
    default:
      return "none";
  }
}

std::string_view fullScreenWord(AdState state) {
  switch (state) {
    case AdState::loading:
      return "loading";
    case AdState::loaded:
      return "loaded";
    case AdState::shown:
      return "showing";
    default:
      return "none";
  }
}

}  // namespace

// The core must exist before the rewarded video that shares it, which holds because core_ is
// declared before rewarded_. The core's link back is weak, so the two do not keep each other
// alive.
AdsNetwork::AdsNetwork(Log& log, AdsOptions options)
    : core_(std::make_shared<AdsCore>(log, options)), rewarded_(new RewardedVideo(core_)) {
  std::lock_guard lock(core_->mutex);
  core_->rewardedVideo = rewarded_;
}

AdsNetwork::~AdsNetwork() { core_->shutdown(); }

void AdsNetwork::initialize(InitHandler onComplete) {
  // The task captures the core rather than this, so it never touches the network object itself.
  core_->worker.post(0.0, [core = core_, onComplete = std::move(onComplete)] {
    {
      std::lock_guard lock(core->mutex);
      // Shutdown can begin after this task has left the queue; the handler is then skipped.
      if (core->shutDown) return;
      core->initialized = true;
    }
    // Called after the lock is released, because the mutex is not recursive and the handler may
    // call back into the network.
    if (onComplete) onComplete();
  });
}

bool AdsNetwork::isInitialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initialized;
}

std::shared_ptr<BannerView> AdsNetwork::createBanner(std::string unitId, AdSize size,
                                                     AdPosition position) {
  // The constructor is private to BannerView and its friends, so make_shared could not reach it.
  std::shared_ptr<BannerView> banner(new BannerView(core_, std::move(unitId), size, position));
  std::lock_guard lock(core_->mutex);
  core_->newestBanner = banner;
  return banner;
}

std::shared_ptr<InterstitialAd> AdsNetwork::createInterstitial(std::string unitId) {
  std::shared_ptr<InterstitialAd> ad(new InterstitialAd(core_, std::move(unitId)));
  std::lock_guard lock(core_->mutex);
  core_->newestInterstitial = ad;
  return ad;
}

std::shared_ptr<RewardedVideo> AdsNetwork::rewardedVideo() { return rewarded_; }

void AdsNetwork::setViewerListener(ViewerListener listener) {
  std::lock_guard lock(viewerMutex_);
  viewerListener_ = std::move(listener);
}

void AdsNetwork::heard(ViewerAction action) const {
  // The listener is copied under the lock and called outside it, so it may replace itself without
  // deadlock.
  ViewerListener listener;
  {
    std::lock_guard lock(viewerMutex_);
    listener = viewerListener_;
  }
  if (listener) listener(action);
}

bool AdsNetwork::closeShownAd() {
  // Reported before any check, so calls that end up returning false are heard too.
  heard(ViewerAction::close);
  std::lock_guard lock(core_->mutex);
  if (core_->shutDown || !core_->shownFullScreen) return false;
  // Moving the pointer out empties the slot, so a second close returns false and delivers nothing.
  std::shared_ptr<AdObject> ad = std::move(core_->shownFullScreen);
  ad->state_ = AdState::closed;
  core_->worker.post(0.0, [ad = std::move(ad)] { ad->deliverClosed(); });
  return true;
}

bool AdsNetwork::completeRewardedVideo() {
  heard(ViewerAction::reward);
  std::lock_guard lock(core_->mutex);
  const auto& ad = core_->shownFullScreen;
  if (core_->shutDown || !ad || ad->kind() != AdObject::Kind::rewarded ||
      core_->shownRewardEarned) {
    return false;
  }
  core_->shownRewardEarned = true;
  // The capture copies the shared pointer, not the reference, so the video outlives a close that
  // comes before delivery. A close posted later at the same clock time still runs after the
  // reward, since ties keep posting order.
  core_->worker.post(0.0, [ad, reward = core_->reward] { ad->deliverRewarded(reward); });
  return true;
}

bool AdsNetwork::fullScreenAdShown() const {
  std::lock_guard lock(core_->mutex);
  return core_->shownFullScreen != nullptr;
}

std::optional<ShownAd> AdsNetwork::shownAd() const {
  std::lock_guard lock(core_->mutex);
  const auto& ad = core_->shownFullScreen;
  if (!ad) return std::nullopt;
  ShownAd view;
  view.seconds = std::max(0.0, core_->worker.now() - core_->shownAt);
  view.rewardEarned = core_->shownRewardEarned;
  if (ad->kind() == AdObject::Kind::rewarded) {
    view.kind = ShownAd::Kind::rewardedVideo;
    view.videoSeconds = core_->videoSeconds;
    // A short video is closable no later than its end: with a skip time of 5, a 30-second video
    // gives 5 and a 3-second one gives 3.
    view.closableAfter = std::min(core_->videoSkipSeconds, core_->videoSeconds);
  } else {
    view.closableAfter = core_->interstitialCloseSeconds;
  }
  return view;
}

void AdsNetwork::advance(double seconds) { core_->worker.advance(seconds); }

double AdsNetwork::now() const { return core_->worker.now(); }

// Must not be called with the core's mutex held: the tasks being waited for lock it themselves.
void AdsNetwork::flush() { core_->worker.flush(); }

void AdsNetwork::setLoadSeconds(double seconds) { core_->setLoadSeconds(seconds); }

void AdsNetwork::setFillRate(double rate) { core_->setFillRate(rate); }

void AdsNetwork::setVideoSeconds(double seconds) { core_->setVideoSeconds(seconds); }

AdCounters AdsNetwork::counters() const {
  std::lock_guard lock(core_->mutex);
  return core_->counters;
}

AdsSnapshot AdsNetwork::snapshot() const {
  std::lock_guard lock(core_->mutex);
  AdsSnapshot out;
  // A banner its callers have let go of no longer locks, so the word falls back to "none".
  if (const auto banner = core_->newestBanner.lock()) out.banner = bannerWord(banner->state_);
  if (const auto ad = core_->newestInterstitial.lock()) {
    out.interstitial = fullScreenWord(ad->state_);
  }
  // An older interstitial may still be up when a newer one has been made.
  if (core_->shownFullScreen && core_->shownFullScreen->kind() == AdObject::Kind::interstitial) {
    out.interstitial = "showing";
  }
  if (const auto video = core_->rewardedVideo.lock()) out.rewarded = fullScreenWord(video->state_);
  return out;
}

}  // namespace cp::sdk
