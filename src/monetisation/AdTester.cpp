/*
 * Runs the ad test panel: a press reaches OnClick through bind and is matched by object name to an
 * AdManager call. The rewarded button also subscribes GetCashReward, which pays into the settings,
 * and update copies that balance to the label.
 */
#include "monetisation/AdTester.h"

#include <string>

#include "monetisation/AdManager.h"
#include "state/Balance.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void AdTester::update() { UpdateCash(Game::of(*this).settings().get(keys::kCash)); }

void AdTester::UpdateCash(int _cash) {
  if (Text* text = cash.get()) text->text = std::to_string(_cash);
}

void AdTester::OnClick(GameObject& button) {
  Game& game = Game::of(*this);
  const std::string& name = button.name();
  if (name == "ShowBanner") {
    AdManager::ShowBannerAd(game);
  } else if (name == "HideBanner") {
    AdManager::HideBannerAd(game);
  } else if (name == "DestroyBanner") {
    AdManager::DestroyBannerAd(game);
  } else if (name == "ShowInterstitial") {
    AdManager::ShowInterstitialAd(game);
  } else if (name == "ShowRewarded") {
    AdManager::RewardedAdReward(game) += AdReward::of(*this, &AdTester::GetCashReward);
    AdManager::ShowRewardedAd(game);
  }
}

void AdTester::GetCashReward() {
  Game& game = Game::of(*this);
  // A freshly made handler matches the subscribed one, since equality compares target and method;
  // this takes away one subscription.
  AdManager::RewardedAdReward(game) -= AdReward::of(*this, &AdTester::GetCashReward);
  addToBalance(game.settings(), keys::kCash, kRewardCash);
}

void AdTester::bind(Button& button) {
  // Refs rather than pointers, so a press after either object is destroyed does nothing.
  Ref<AdTester> self(*this);
  Ref<GameObject> pressed(button.gameObject());
  button.onClick("OnClick", [self, pressed] {
    if (AdTester* t = self.get()) {
      if (GameObject* b = pressed.get()) t->OnClick(*b);
    }
  });
}

}  // namespace cp
