#include "menus/InAppStore.h"

#include "flow/LiveLoadScene.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void InAppStore::click() { menu_ui::play(buttonClick); }

void InAppStore::update() {
  // Every frame, so a balance changed anywhere shows on the next one.
  const SettingsStore& settings = Game::of(*this).settings();
  menu_ui::setText(currentCash, menu_ui::balanceText(settings.get(keys::kCurrentCash)));
  menu_ui::setText(currentDiamonds, menu_ui::balanceText(settings.get(keys::kCurrentDiamonds)));
}

void InAppStore::OnClickCashPack(int SelectedPack) {
  click();
  if (SelectedPack < 0 || SelectedPack >= static_cast<int>(cashPackDetails.size())) {
    log("InAppStore: there is no cash pack " + std::to_string(SelectedPack));
    return;
  }
  const CashDetails& pack = cashPackDetails[static_cast<std::size_t>(SelectedPack)];
  const int diamonds = Game::of(*this).settings().get(keys::kCurrentDiamonds);
  if (offer(diamonds, pack.cashPackPrice, pack.cashPackName)) selectedPackInt = SelectedPack;
}

void InAppStore::OnClickBuyYes() {
  click();
  // Yes is only on the panel while it offers the pack; a stray press elsewhere buys nothing.
  if (confirmationState() != State::Confirm) return;
  const CashDetails& pack = cashPackDetails[static_cast<std::size_t>(selectedPackInt)];
  SettingsStore& settings = Game::of(*this).settings();
  settings.set(keys::kCurrentCash, settings.get(keys::kCurrentCash) + pack.cashPackReward);
  settings.set(keys::kCurrentDiamonds, settings.get(keys::kCurrentDiamonds) - pack.cashPackPrice);
  showBought(pack.cashPackName);
}

void InAppStore::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void InAppStore::OnClickBack() {
  click();
  if (leaving_) return;
  leaving_ = true;
  startRoutine(LiveLoadScene(StoreVisit::back(Game::of(*this)), loadingScreen, loadingBar));
}

}  // namespace cp
