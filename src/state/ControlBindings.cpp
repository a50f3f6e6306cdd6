/*
 * Finds, swaps and resets which action sits on which input, storing each input as its place in a
 * list. The free functions take the table of stored keys as an argument, so one set of rules
 * serves several devices; ControlBindings passes them kBindingKeys.
 */
#include "state/ControlBindings.h"

#include "platform/prefs/SettingsStore.h"

namespace cp::keys {

std::optional<int> inputCode(std::string_view name) {
  for (int i = 0; i <= kLastInput; ++i) {
    if (kBindableInputs[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

std::optional<Action> actionBoundTo(const SettingsStore& store, const BindingTable& table,
                                    std::optional<int> code) {
  // A name outside the list, such as "T", arrives here as none and matches no action.
  if (!code) return std::nullopt;
  for (int i = 0; i < kActionCount; ++i) {
    if (store.get(table[static_cast<std::size_t>(i)]) == *code) return static_cast<Action>(i);
  }
  return std::nullopt;
}

std::optional<Action> bindSwapping(SettingsStore& store, const BindingTable& table, Action a,
                                   int input) {
  const IntKey& key = table[static_cast<std::size_t>(a)];
  // Read before the writes below, which would lose it: with Fire on 0 and Zoom on 1, binding Fire
  // to 1 moves Zoom to 0 and returns Zoom.
  const int old = store.get(key);
  if (old == input) return std::nullopt;
  std::optional<Action> other;
  // Stops at the first other holder; if two shared the input, the later one would keep it.
  for (int i = 0; i < kActionCount && !other; ++i) {
    const auto b = static_cast<Action>(i);
    if (b != a && store.get(table[static_cast<std::size_t>(i)]) == input) other = b;
  }
  store.set(key, input);
  if (other) store.set(table[static_cast<std::size_t>(*other)], old);
  return other;
}

void resetBindings(SettingsStore& store, const BindingTable& table) {
  for (const IntKey& key : table) store.set(key, key.def);
}

int ControlBindings::input(Action a) const { return store_.get(bindingKey(a)); }

std::optional<Action> ControlBindings::actionOn(std::string_view name) const {
  return actionBoundTo(store_, kBindingKeys, inputCode(name));
}

std::optional<Action> ControlBindings::bind(SettingsStore& store, Action a, int input) {
  return bindSwapping(store, kBindingKeys, a, input);
}

void ControlBindings::resetToDefaults(SettingsStore& store) { resetBindings(store, kBindingKeys); }

}  // namespace cp::keys
