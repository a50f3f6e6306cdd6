/*
 * Drives a purchase panel whose visible buttons are its state: the show methods switch them, and
 * confirmationState reads them back, so no separate flag can drift from the screen. offer compares
 * price with balance and stores what yes would buy. completeBuy works from that stored Offer, so
 * offer has to come first, and it checks state, ownership and balance again before charging.
 */
#include "menus/BuyConfirmation.h"

#include "platform/prefs/SettingsStore.h"
#include "state/Balance.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {
void setActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->setActive(active);
}
bool shown(const Ref<GameObject>& object) {
  const GameObject* o = object.get();
  return o && o->activeSelf();
}
}  // namespace

std::string BuyConfirmation::confirmStatement(const std::string& name) {
  return "Are you sure you want to buy " + name + "?";
}

std::string BuyConfirmation::shortStatement(int missing, const std::string& name) {
  return "You need " + std::to_string(missing) + " more Cash to purchase " + name + ".";
}

std::string BuyConfirmation::boughtStatement(const std::string& name) {
  return "You have successfully purchased " + name + ".";
}

void BuyConfirmation::buttons(bool yes, bool no, bool store, bool ok) {
  setActive(buyYesBtn, yes);
  setActive(buyNoBtn, no);
  setActive(buyStoreBtn, store);
  setActive(buyOkBtn, ok);
}

void BuyConfirmation::texts(const char* title, const std::string& message) {
  if (Text* t = heading.get()) t->text = title;
  if (Text* t = statement.get()) t->text = message;
}

bool BuyConfirmation::offer(int balance, int price, const std::string& name, int item,
                            const std::string& ownedKey) {
  // A balance equal to the price is enough.
  const bool affordable = balance >= price;
  if (affordable) {
    offered_ = Offer{item, price, name, ownedKey};
    showConfirm(name);
  } else {
    // Drops any earlier offer, so item is back at -1 and completeBuy refuses.
    offered_ = Offer{};
    showShort(shortfall(price, balance), name);
  }
  return affordable;
}

const BuyConfirmation::Offer* BuyConfirmation::completeBuy(SettingsStore& settings,
                                                           const IntKey& balanceKey) {
  // Yes is only on the panel while it offers the buy; a stray press elsewhere buys nothing.
  if (confirmationState() != State::Confirm || offered_.item < 0) return nullptr;
  if (!offered_.ownedKey.empty() && settings.get(keys::kOwned.named(offered_.ownedKey)) != 0) {
    closeConfirmation();
    return nullptr;
  }
  const int balance = settings.get(balanceKey);
  if (balance < offered_.price) {
    // The message still needs offered_.name, so the offer is cleared only after this.
    showShort(shortfall(offered_.price, balance), offered_.name);
    offered_ = Offer{};
    return nullptr;
  }
  addToBalance(settings, balanceKey, -offered_.price);
  // An empty key, as for a pack, skips both this write and the ownership check above, so a pack
  // can be bought repeatedly.
  if (!offered_.ownedKey.empty()) settings.set(keys::kOwned.named(offered_.ownedKey), 1);
  // Hides yes, so a second press no longer finds the Confirm state and is not charged again.
  showBought(offered_.name);
  // Points into this object, so the next call to offer changes what the caller sees through it.
  return &offered_;
}

void BuyConfirmation::showConfirm(const std::string& name) {
  texts(kConfirmHeading, confirmStatement(name));
  buttons(true, true, false, false);
  setActive(confirmationScreen, true);
}

void BuyConfirmation::showShort(int missing, const std::string& name) {
  texts(kShortHeading, shortStatement(missing, name));
  buttons(false, true, true, false);
  setActive(confirmationScreen, true);
}

// Does not activate the screen: completeBuy gets here only from Confirm, when it is already
// active.
void BuyConfirmation::showBought(const std::string& name) {
  texts(kBoughtHeading, boughtStatement(name));
  buttons(false, false, false, true);
}

void BuyConfirmation::closeConfirmation() { setActive(confirmationScreen, false); }

BuyConfirmation::State BuyConfirmation::confirmationState() const {
  // Checked first because closing the panel leaves its buttons as they were.
  if (!confirmationScreen || !confirmationScreen->activeSelf()) return State::Hidden;
  if (shown(buyOkBtn)) return State::Bought;
  if (shown(buyYesBtn)) return State::Confirm;
  if (shown(buyStoreBtn)) return State::Short;
  return State::Hidden;
}

}  // namespace cp
