/*
 * Sells medic and grenade packs through one shared confirmation. The offer click records both the
 * row and the kind of pack, and yes uses them to pick the list and the balance to credit. Each
 * kind keeps its own row number, so medicxSelected alone decides which of the two counts.
 */
#include "menus/InGameStore.h"

#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "platform/engine/Engine.h"
#include "state/Balance.h"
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
  // The kind and row change only when the offer is accepted, so they keep describing the last
  // accepted one.
  if (offer(cash, pack.medicxPrice, pack.medicxName, SelectedMedicx)) {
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
  if (offer(cash, pack.grenadePrice, pack.grenadeName, SelectedGrenage)) {
    medicxSelected = false;
    selectedGrenadeInt = SelectedGrenage;
  }
}

void InGameStore::OnClickBuyYes() {
  click();
  // The cash is read again at yes: the gun or character panel of the same scene may have spent
  // it since the pack was offered.
  SettingsStore& settings = Game::of(*this).settings();
  // A failed purchase ends here, before any reward is credited.
  if (!completeBuy(settings, keys::kCurrentCash)) return;
  if (medicxSelected) {
    const MedicxDetails& pack = medicxDetails[static_cast<std::size_t>(selectedMedicxInt)];
    addToBalance(settings, keys::kMedicsBox, pack.medicxReward);
  } else {
    const GrenadeDetails& pack = grenadeDetails[static_cast<std::size_t>(selectedGrenadeInt)];
    addToBalance(settings, keys::kGrenade, pack.grenadeReward);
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
  // Without a crosshair, as in the menus, the time scale is left alone.
  if (Component* c = crosshair.get()) {
    // In the mission: undo the pause and the hidden crosshair the mission opened us with.
    c->setEnabled(true);
    engine().setTimeScale(1.f);
  }
}

// Resets the remembered choice to the first row of each list and to grenades; an open confirmation
// is not closed here.
void InGameStore::Enable() {
  selectedMedicxInt = 0;
  selectedGrenadeInt = 0;
  medicxSelected = false;
}

}  // namespace cp
