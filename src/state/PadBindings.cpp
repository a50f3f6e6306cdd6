/*
 * Runs the pad's bindings through the lookup, swap and reset shared with the keyboard, giving them
 * its own keys and button list, so a change to those rules reaches both devices.
 */
#include "state/PadBindings.h"

#include "platform/prefs/SettingsStore.h"

namespace cp::keys {

// "LT" gives 6, while "Back" is not listed and gives none.
std::optional<int> padInputCode(std::string_view name) {
  for (int i = 0; i <= kLastPadInput; ++i) {
    if (kPadInputs[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

int PadBindings::input(Action a) const { return store_.get(padBindingKey(a)); }

std::optional<Action> PadBindings::actionOn(std::string_view name) const {
  return actionBoundTo(store_, kPadBindingKeys, padInputCode(name));
}

std::optional<Action> PadBindings::bind(SettingsStore& store, Action a, int input) {
  return bindSwapping(store, kPadBindingKeys, a, input);
}

void PadBindings::resetToDefaults(SettingsStore& store) { resetBindings(store, kPadBindingKeys); }

}  // namespace cp::keys
