#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/prefs/PrefKey.h"
#include "state/ControlBindings.h"

namespace cp {
class SettingsStore;
}

namespace cp::keys {

// The gamepad's side of the mission's actions: each also on a button of the player's choosing,
// named as the pad's face says it (Xbox-style letters; the triggers "LT" and "RT" count as
// buttons here). The save holds a binding as its place in this list, so the list only ever
// grows at its end. Left out: the sticks (they aim and move the focus) and Back, which cancels a
// rebinding as Escape does on the keyboard.
inline constexpr std::array<std::string_view, 15> kPadInputs = {
    "A",  "B",  "X",     "Y",        "LB",         "RB",         "LT",         "RT",
    "L3", "R3", "Start", "D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right"};
inline constexpr int kLastPadInput = static_cast<int>(kPadInputs.size()) - 1;
// What cancels a pad rebinding: the pad's own Escape.
inline constexpr std::string_view kPadCancel = "Back";

// One stored key an action, by the action's place in Action (the Controls panel's order).
inline constexpr std::array<IntKey, kActionCount> kPadBindingKeys = {
    IntKey{"PadFire", 7, 0, kLastPadInput},   IntKey{"PadZoom", 6, 0, kLastPadInput},
    IntKey{"PadReload", 2, 0, kLastPadInput}, IntKey{"PadGrenade", 3, 0, kLastPadInput},
    IntKey{"PadMedic", 1, 0, kLastPadInput},  IntKey{"PadConfirm", 0, 0, kLastPadInput},
    IntKey{"PadPause", 10, 0, kLastPadInput}};

inline const IntKey& padBindingKey(Action a) {
  return kPadBindingKeys[static_cast<std::size_t>(a)];
}
inline std::string_view padInputName(int input) {
  return input >= 0 && input <= kLastPadInput ? kPadInputs[static_cast<std::size_t>(input)]
                                              : std::string_view();
}
// The place of a pad button in the list, or none when it cannot be bound.
std::optional<int> padInputCode(std::string_view name);

// The actions' pad buttons as the save holds them, kept apart from the keys' so each device
// is rebound without the other; two actions never share a button, as rebinding swaps.
class PadBindings {
 public:
  explicit PadBindings(const SettingsStore& store) : store_(store) {}

  int input(Action a) const;
  std::optional<Action> actionOn(std::string_view name) const;
  // Puts `a` on `input`; an action already there takes `a`'s old button. Returns that action.
  static std::optional<Action> bind(SettingsStore& store, Action a, int input);
  static void resetToDefaults(SettingsStore& store);

 private:
  const SettingsStore& store_;
};

}  // namespace cp::keys
