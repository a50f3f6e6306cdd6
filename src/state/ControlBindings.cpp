#include "state/ControlBindings.h"

#include "platform/prefs/SettingsStore.h"

namespace cp::keys {

std::optional<int> inputCode(std::string_view name) {
  for (int i = 0; i <= kLastInput; ++i) {
    if (kBindableInputs[static_cast<std::size_t>(i)] == name) return i;
  }
  return std::nullopt;
}

int ControlBindings::input(Action a) const { return store_.get(bindingKey(a)); }

std::optional<Action> ControlBindings::actionOn(std::string_view name) const {
  const std::optional<int> code = inputCode(name);
  if (!code) return std::nullopt;
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    if (input(a) == *code) return a;
  }
  return std::nullopt;
}

std::optional<Action> ControlBindings::bind(SettingsStore& store, Action a, int input) {
  const ControlBindings now(store);
  const int old = now.input(a);
  if (old == input) return std::nullopt;
  std::optional<Action> other;
  for (int i = 0; i < kActionCount; ++i) {
    const auto b = static_cast<Action>(i);
    if (b != a && now.input(b) == input) {
      other = b;
      break;
    }
  }
  store.set(bindingKey(a), input);
  if (other) store.set(bindingKey(*other), old);
  return other;
}

void ControlBindings::resetToDefaults(SettingsStore& store) {
  for (const IntKey& key : kBindingKeys) store.set(key, key.def);
}

}  // namespace cp::keys
