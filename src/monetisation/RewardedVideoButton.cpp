#include "monetisation/RewardedVideoButton.h"

#include "monetisation/AdManager.h"
#include "state/Game.h"

namespace cp {

void RewardedVideoButton::showAvailability(bool available) {
  if (Text* t = label.get()) t->text = available ? readyText : std::string(kNoVideoText);
}

void RewardedVideoButton::onEnable() {
  showAvailability(AdManager::RewardedAdAvailabilty(Game::of(*this)));
}

void RewardedVideoButton::onDestroy() {
  if (subscribed_) {
    AdManager::RewardedAdReward(Game::of(*this)) -= AdReward::of(*this, &RewardedVideoButton::Paid);
  }
}

void RewardedVideoButton::OnClickWatchVideo() {
  Game& game = Game::of(*this);
  const bool available = AdManager::RewardedAdAvailabilty(game);
  showAvailability(available);
  if (!available) return;
  // One subscription however often the control is pressed: a video closed early leaves it in
  // place for the next try.
  if (!subscribed_) {
    AdManager::RewardedAdReward(game) += AdReward::of(*this, &RewardedVideoButton::Paid);
    subscribed_ = true;
  }
  game.service<Claim>().asking = *this;
  AdManager::ShowRewardedAd(game);
}

bool RewardedVideoButton::waitingForReward() const {
  return Game::of(*this).service<Claim>().asking.get() == this;
}

void RewardedVideoButton::Paid() {
  Game& game = Game::of(*this);
  AdManager::RewardedAdReward(game) -= AdReward::of(*this, &RewardedVideoButton::Paid);
  subscribed_ = false;
  Claim& claim = game.service<Claim>();
  if (claim.asking.get() != this) return;
  claim.asking = nullptr;
  // A control taken off the screen meanwhile (its offer declined) has nothing left to pay.
  if (!gameObject().activeInHierarchy()) return;
  if (payout) payout();
}

}  // namespace cp
