/*
 * Keeps a key hint's text current by asking which device was used last and looking the action up
 * in that device's bindings; keyboardText replaces the keyboard lookup only.
 */
#include "menus/BindingCaption.h"

#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PadBindings.h"

namespace cp {

std::string_view BindingCaption::shortName(std::string_view input) {
  if (input == "Mouse Left") return "LMB";
  if (input == "Mouse Right") return "RMB";
  if (input == "Mouse Middle") return "MMB";
  return input;
}

void BindingCaption::follow() {
  Text* t = text.get();
  if (!t) return;
  const SettingsStore& store = Game::of(*this).settings();
  std::string_view name;
  if (engine().input().lastDevice() == InputQueue::Device::Gamepad) {
    name = keys::padInputName(keys::PadBindings(store).input(action));
  } else if (!keyboardText.empty()) {
    name = keyboardText;
  } else {
    name = shortName(keys::inputName(keys::ControlBindings(store).input(action)));
  }
  // Compared in its parts: a frame that changes nothing allocates nothing.
  if (t->text.size() == name.size() + after.size() && t->text.compare(0, name.size(), name) == 0 &&
      t->text.compare(name.size(), after.size(), after) == 0) {
    return;
  }
  // Joined with no separator, so `after` must bring its own leading space: "LMB" and " throws it"
  // give "LMB throws it".
  t->text = std::string(name) + std::string(after);
}

}  // namespace cp
