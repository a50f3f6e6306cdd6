#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp {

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

  // Opens the panel to confirm buying `name`, or to say how much is missing when `balance` is
  // below `price`. True when the buy can go ahead (the confirm state).
  bool offer(int balance, int price, const std::string& name);
  void showConfirm(const std::string& name);
  void showShort(int missing, const std::string& name);
  // After yes: the panel stays open until the player closes it.
  void showBought(const std::string& name);
  void closeConfirmation();

  // What the panel shows now, read from its buttons (tests and the bot's menu pilot use it).
  State confirmationState() const;

  static std::string confirmStatement(const std::string& name);
  static std::string shortStatement(int missing, const std::string& name);
  static std::string boughtStatement(const std::string& name);

 private:
  void buttons(bool yes, bool no, bool store, bool ok);
  void texts(const char* title, const std::string& message);
};

}  // namespace cp
