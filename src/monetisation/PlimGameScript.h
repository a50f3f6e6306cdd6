#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace cp {

inline constexpr float kPromotionSeconds = 4.f;

// The house ad for another of our games, shown in the intro scene in place of Splash. It hands
// over to the main menu the same way after kPromotionSeconds; pressing the ad or its install
// button opens the promoted game's store page and leaves at once, as does closing it.
class PlimGameScript : public Behaviour {
 public:
  Ref<GameObject> menuSound;

  void start() override;

  void OnClickAd();
  void OnClickInstall();
  void OnCloseAd();
  bool IsAppInstalled(const std::string& bundleID);
  Routine waiter(float wait);
};

}  // namespace cp
