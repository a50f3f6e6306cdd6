#pragma once

#include <vector>

#include "menus/BuyConfirmation.h"
#include "menus/CashDetails.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

// The store scene: trades the premium balance for packs of cash, and leads back to whichever
// screen sent the player here.
class InAppStore : public Behaviour, public BuyConfirmation {
 public:
  std::vector<CashDetails> cashPackDetails;
  Ref<AudioSource> buttonClick;
  Ref<Text> currentCash;
  // The premium balance the packs are paid from, shown the same way.
  Ref<Text> currentDiamonds;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;

  // Menus run at time scale 1, the store too: a visit from a paused mission must not leave the
  // store (and the loading screen of its back button) frozen.
  void start() override;
  void update() override;

  void OnClickCashPack(int SelectedPack);
  void OnClickBuyYes();
  void OnClickBuyNo();
  void OnClickBack();

  int selectedPack() const { return selectedPackInt; }

 private:
  void click();

  int selectedPackInt = 0;
  bool leaving_ = false;
};

}  // namespace cp
