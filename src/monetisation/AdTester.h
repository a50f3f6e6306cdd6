#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cp {

// A developer's panel that drives every ad operation from buttons named after them and pays a
// test balance, the separate key "Cash", on each rewarded video watched.
class AdTester : public Behaviour {
 public:
  static constexpr int kRewardCash = 1000;

  Ref<Text> cash;

  void update() override;
  void UpdateCash(int _cash);
  // Dispatches on the pressed button's object name: "ShowBanner", "HideBanner",
  // "DestroyBanner", "ShowInterstitial", "ShowRewarded"; any other name does nothing.
  void OnClick(GameObject& button);
  void GetCashReward();

  // Binds a test button's press to OnClick with the button's own object.
  void bind(Button& button);
};

}  // namespace cp
