#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefKey.h"
#include "platform/ui/Text.h"

namespace cp {

class SettingsStore;

// The buy confirmation panel every shop screen carries, with its three states told once:
// confirm (yes and no), short of balance (no and go-to-store) and bought (OK). A screen's
// controller inherits these fields, so they keep the names its scene sets.
class BuyConfirmation {
 public:
  enum class State { Hidden, Confirm, Short, Bought };

  static constexpr const char* kConfirmHeading = "Confirmation!";
  static constexpr const char* kShortHeading = "Insufficient Cash!";
  static constexpr const char* kBoughtHeading = "Congratulations!";

  Ref<GameObject> confirmationScreen;
  Ref<Text> heading;
  Ref<Text> statement;
  Ref<GameObject> buyYesBtn;
  Ref<GameObject> buyNoBtn;
  Ref<GameObject> buyStoreBtn;
  Ref<GameObject> buyOkBtn;

  // What the panel offers in its confirm state, taken when it opens: the buttons behind an open
  // panel may change what the screen shows, never what yes buys.
  struct Offer {
    int item = -1;  // the screen's own number for it (a gun number, a row)
    int price = 0;
    std::string name;
    // The ownership key of a gun or character (its catalogue name); empty for a pack.
    std::string ownedKey;
  };

  // Opens the panel to confirm buying `name`, or to say how much is missing when `balance` is
  // below `price`. True when the buy can go ahead (the confirm state); `item` and `ownedKey` are
  // remembered with it.
  bool offer(int balance, int price, const std::string& name, int item = 0,
             const std::string& ownedKey = {});
  // Yes: pays for the offered item from the balance under `balanceKey`, read now (another panel
  // may have spent it since the offer), marks a gun or character owned and shows the bought
  // state. Null, with nothing charged, when the panel offers nothing, when the balance no longer
  // covers the price (the panel turns to the short state) or when the item is owned already (the
  // panel closes).
  const Offer* completeBuy(SettingsStore& settings, const IntKey& balanceKey);
  void showConfirm(const std::string& name);
  void showShort(int missing, const std::string& name);
  // After yes: the panel stays open until the player closes it.
  void showBought(const std::string& name);
  void closeConfirmation();

  // The name of the item on offer; empty when the panel offers nothing.
  const std::string& offeredName() const { return offered_.name; }

  // What the panel shows now, read from its buttons (tests and the bot's menu pilot use it).
  State confirmationState() const;

  static std::string confirmStatement(const std::string& name);
  static std::string shortStatement(int missing, const std::string& name);
  static std::string boughtStatement(const std::string& name);

 private:
  void buttons(bool yes, bool no, bool store, bool ok);

  Offer offered_;
  void texts(const char* title, const std::string& message);
};

}  // namespace cp
