#pragma once

#include <vector>

#include "menus/BuyConfirmation.h"
#include "menus/GrenadeDetails.h"
#include "menus/MedicxDetails.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cp {

// The medic-and-grenade store panel, sold for cash. It sits closed in every menu scene and in the
// mission, where the mission may open it with the game paused and the crosshair hidden; closing
// it there puts both back.
class InGameStore : public Behaviour, public BuyConfirmation {
 public:
  std::vector<MedicxDetails> medicxDetails;
  std::vector<GrenadeDetails> grenadeDetails;
  Ref<AudioSource> buttonClick;
  // The mission's crosshair; empty in the menu scenes.
  Ref<Component> crosshair;

  void OnClickMedicPack(int SelectedMedicx);
  void OnClickGrenadePack(int SelectedGrenage);
  void OnClickBuyYes();
  void OnClickBuyNo();
  void OnClickStore();
  void OnClickBlack();
  void Enable();

  int selectedMedicx() const { return selectedMedicxInt; }
  int selectedGrenade() const { return selectedGrenadeInt; }
  bool medicSelected() const { return medicxSelected; }

 private:
  void click();

  int selectedMedicxInt = 0;
  int selectedGrenadeInt = 0;
  bool medicxSelected = false;
};

}  // namespace cp
