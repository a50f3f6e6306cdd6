/*
 * Sells cash packs for diamonds in two steps. A pack click makes an offer and remembers the row,
 * and yes takes the payment and then adds the reward to the cash. The balances on screen are
 * reread from the settings each frame, so the purchase code never touches the texts.
 */
#include "menus/InAppStore.h"

#include "flow/LiveLoadScene.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "platform/engine/Engine.h"
#include "state/Balance.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void InAppStore::click() { menu_ui::play(buttonClick); }

void InAppStore::start() { engine().setTimeScale(1.f); }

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
  // The row is remembered only for an accepted offer, as yes uses it to find the reward.
  if (offer(diamonds, pack.cashPackPrice, pack.cashPackName, SelectedPack)) {
    selectedPackInt = SelectedPack;
  }
}

void InAppStore::OnClickBuyYes() {
  click();
  SettingsStore& settings = Game::of(*this).settings();
  // Stops here when the purchase fails, so cash is added only after a completed payment.
  if (!completeBuy(settings, keys::kCurrentDiamonds)) return;
  const CashDetails& pack = cashPackDetails[static_cast<std::size_t>(selectedPackInt)];
  addToBalance(settings, keys::kCurrentCash, pack.cashPackReward);
}

void InAppStore::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void InAppStore::OnClickBack() {
  click();
  // Further back clicks are ignored once the return has begun.
  if (leaving_) return;
  leaving_ = true;
  startRoutine(LiveLoadScene(StoreVisit::back(Game::of(*this)), loadingScreen, loadingBar));
}

}  // namespace cp
