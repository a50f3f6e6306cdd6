#include "state/PadBindings.h"

#include "platform/prefs/SettingsStore.h"

namespace cp::keys {

std::optional<int> padInputCode(std::string_view name) {
  for (int i = 0; i <= kLastPadInput; ++i) {
    if (kPadInputs[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

int PadBindings::input(Action a) const { return store_.get(padBindingKey(a)); }

std::optional<Action> PadBindings::actionOn(std::string_view name) const {
  const std::optional<int> code = padInputCode(name);
  if (!code) return std::nullopt;
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    if (input(a) == *code) return a;
  }
  return std::nullopt;
}

std::optional<Action> PadBindings::bind(SettingsStore& store, Action a, int input) {
  const PadBindings now(store);
  const int old = now.input(a);
  if (old == input) return std::nullopt;
  std::optional<Action> other;
  for (int i = 0; i < kActionCount && !other; ++i) {
    const auto b = static_cast<Action>(i);
    if (b != a && now.input(b) == input) other = b;
  }
  store.set(padBindingKey(a), input);
  if (other) store.set(padBindingKey(*other), old);
  return other;
}

void PadBindings::resetToDefaults(SettingsStore& store) {
  for (const IntKey& key : kPadBindingKeys) store.set(key, key.def);
}

}  // namespace cp::keys
