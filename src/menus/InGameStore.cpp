#include "menus/InGameStore.h"

#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void InGameStore::click() { menu_ui::play(buttonClick); }

void InGameStore::OnClickMedicPack(int SelectedMedicx) {
  click();
  if (SelectedMedicx < 0 || SelectedMedicx >= static_cast<int>(medicxDetails.size())) {
    log("InGameStore: there is no medic pack " + std::to_string(SelectedMedicx));
    return;
  }
  const MedicxDetails& pack = medicxDetails[static_cast<std::size_t>(SelectedMedicx)];
  const int cash = Game::of(*this).settings().get(keys::kCurrentCash);
  if (offer(cash, pack.medicxPrice, pack.medicxName)) {
    medicxSelected = true;
    selectedMedicxInt = SelectedMedicx;
  }
}

void InGameStore::OnClickGrenadePack(int SelectedGrenage) {
  click();
  if (SelectedGrenage < 0 || SelectedGrenage >= static_cast<int>(grenadeDetails.size())) {
    log("InGameStore: there is no grenade pack " + std::to_string(SelectedGrenage));
    return;
  }
  const GrenadeDetails& pack = grenadeDetails[static_cast<std::size_t>(SelectedGrenage)];
  const int cash = Game::of(*this).settings().get(keys::kCurrentCash);
  if (offer(cash, pack.grenadePrice, pack.grenadeName)) {
    medicxSelected = false;
    selectedGrenadeInt = SelectedGrenage;
  }
}

void InGameStore::OnClickBuyYes() {
  click();
  // Yes is only on the panel while it offers a pack; a stray press elsewhere buys nothing.
  if (confirmationState() != State::Confirm) return;
  SettingsStore& settings = Game::of(*this).settings();
  const int cash = settings.get(keys::kCurrentCash);
  if (medicxSelected) {
    const MedicxDetails& pack = medicxDetails[static_cast<std::size_t>(selectedMedicxInt)];
    settings.set(keys::kMedicsBox, settings.get(keys::kMedicsBox) + pack.medicxReward);
    settings.set(keys::kCurrentCash, cash - pack.medicxPrice);
    showBought(pack.medicxName);
  } else {
    const GrenadeDetails& pack = grenadeDetails[static_cast<std::size_t>(selectedGrenadeInt)];
    settings.set(keys::kGrenade, settings.get(keys::kGrenade) + pack.grenadeReward);
    settings.set(keys::kCurrentCash, cash - pack.grenadePrice);
    showBought(pack.grenadeName);
  }
}

void InGameStore::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void InGameStore::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

void InGameStore::OnClickBlack() {
  click();
  gameObject().setActive(false);
  if (Component* c = crosshair.get()) {
    // In the mission: undo the pause and the hidden crosshair the mission opened us with.
    c->setEnabled(true);
    engine().setTimeScale(1.f);
  }
}

void InGameStore::Enable() {
  selectedMedicxInt = 0;
  selectedGrenadeInt = 0;
  medicxSelected = false;
}

}  // namespace cp
