/*
 * Takes one ad from load request to outcome and on to being shown, hidden or destroyed. loadAd
 * draws the result at once, but a delayed task on the core's worker applies it through finishLoad.
 * The state, handler lists and counters are guarded by the core's mutex. Handlers are copied under
 * that mutex and called after it is released, so a handler may call back into the ad. Once the
 * core is shut down, loads, shows and deliveries do nothing.
 */
#include "platform/sdk/AdObject.h"

#include <utility>

#include "platform/sdk/AdsCore.h"
#include "platform/sdk/LogText.h"

namespace cp::sdk {

AdObject::AdObject(std::shared_ptr<AdsCore> core, Kind kind, std::string unitId)
    : core_(std::move(core)), kind_(kind), unitId_(std::move(unitId)) {}

AdObject::~AdObject() = default;

AdState AdObject::state() const {
  std::lock_guard lock(core_->mutex);
  return state_;
}

bool AdObject::isLoaded() const {
  std::lock_guard lock(core_->mutex);
  // A banner can be hidden and shown again without a new load, so it still counts as loaded then;
  // a full-screen ad stops counting once it is shown.
  if (kind_ == Kind::banner) {
    return state_ == AdState::loaded || state_ == AdState::shown || state_ == AdState::hidden;
  }
  return state_ == AdState::loaded;
}

std::string AdObject::unitId() const {
  std::lock_guard lock(core_->mutex);
  return unitId_;
}

void AdObject::addLoadHandler(LoadHandler handler) {
  // The delivery loops call their entries unchecked, so an empty handler must not get into the
  // list.
  if (!handler) return;
  std::lock_guard lock(core_->mutex);
  loadHandlers_.push_back(std::move(handler));
}

void AdObject::addClosed(ClosedHandler handler) {
  if (!handler) return;
  std::lock_guard lock(core_->mutex);
  closedHandlers_.push_back(std::move(handler));
}

void AdObject::addRewarded(RewardedHandler handler) {
  if (!handler) return;
  std::lock_guard lock(core_->mutex);
  rewardedHandlers_.push_back(std::move(handler));
}

void AdObject::loadAd(const AdRequest& /*request*/, std::optional<std::string> unitId) {
  std::lock_guard lock(core_->mutex);
  if (core_->shutDown) return;
  // A load while one runs, or on an ad that is ready or up, would either be lost or pull the
  // ad off the screen; the network ignores it.
  if (state_ != AdState::none && state_ != AdState::failed && state_ != AdState::closed) return;
  // The new id sticks for later loads that pass none; an ignored load leaves the old one in place.
  if (unitId) unitId_ = std::move(*unitId);
  const bool plausibleId = AdsCore::plausibleUnitId(unitId_);
  // A bad id fails without a draw, so it leaves the fill sequence of good requests unchanged.
  const bool filled = plausibleId && core_->drawFill();
  state_ = AdState::loading;
  // Ties the task to this load: if it carries 5 and destroyAd has since moved the count to 6,
  // finishLoad drops the outcome.
  const std::uint64_t generation = ++generation_;
  // Weak: an ad its owner has let go of gets no outcome and notifies nobody.
  std::weak_ptr<AdObject> weak = weak_from_this();
  core_->worker.post(core_->loadSeconds, [weak, generation, filled, plausibleId] {
    if (auto self = weak.lock()) self->finishLoad(generation, filled, plausibleId);
  });
}

void AdObject::finishLoad(std::uint64_t generation, bool filled, bool plausibleId) {
  std::vector<LoadHandler> handlers;
  std::string unit;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->shutDown || generation != generation_ || state_ != AdState::loading) return;
    state_ = filled ? AdState::loaded : AdState::failed;
    // The conditional yields a reference, so the chosen counter itself is incremented.
    ++(filled ? core_->counters.loadsFilled : core_->counters.loadsFailed);
    handlers = loadHandlers_;
    unit = unitId_;
  }
  if (!filled) {
    core_->log.write("ads: " + std::string(kindName(kind_)) + " '" + LogText::printable(unit) +
                     (plausibleId ? "' found no fill" : "' is not a usable unit id"));
  }
  for (const auto& handler : handlers) handler(filled);
}

void AdObject::showAd() {
  std::lock_guard lock(core_->mutex);
  if (core_->shutDown) return;
  if (kind_ == Kind::banner) {
    if (state_ == AdState::loaded || state_ == AdState::hidden) {
      state_ = AdState::shown;
      ++core_->counters.bannerShows;
    }
    return;
  }
  // A full-screen ad covers the game until closed; a second one cannot go over it.
  if (state_ != AdState::loaded || core_->shownFullScreen) return;
  state_ = AdState::shown;
  // This strong reference keeps the ad alive on screen even if its owner lets go. It needs the ad
  // to be held by a shared_ptr, or shared_from_this throws.
  core_->shownFullScreen = shared_from_this();
  core_->shownRewardEarned = false;
  core_->shownAt = core_->worker.now();
  ++(kind_ == Kind::interstitial ? core_->counters.interstitialShows
                                 : core_->counters.rewardedShows);
}

void AdObject::hideAd() {
  std::lock_guard lock(core_->mutex);
  if (kind_ == Kind::banner && state_ == AdState::shown) state_ = AdState::hidden;
}

void AdObject::destroyAd() {
  std::lock_guard lock(core_->mutex);
  if (state_ == AdState::destroyed) return;
  // Final: loadAd starts only from none, failed or closed, and showAd accepts no destroyed ad.
  state_ = AdState::destroyed;
  ++generation_;
}

// Call without holding the core's mutex, which is taken here. A handler added during delivery
// waits for the next one, since the loop runs over a copy.
void AdObject::deliverClosed() {
  std::vector<ClosedHandler> handlers;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->shutDown) return;
    handlers = closedHandlers_;
  }
  for (const auto& handler : handlers) handler();
}

void AdObject::deliverRewarded(const Reward& reward) {
  std::vector<RewardedHandler> handlers;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->shutDown) return;
    handlers = rewardedHandlers_;
  }
  for (const auto& handler : handlers) handler(reward);
}

std::string_view AdObject::kindName(Kind kind) {
  switch (kind) {
    case Kind::banner:
      return "banner";
    case Kind::interstitial:
      return "interstitial";
    case Kind::rewarded:
      return "rewarded video";
  }
  return "ad";
}

}  // namespace cp::sdk
