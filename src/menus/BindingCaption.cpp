#include "menus/BindingCaption.h"

#include "state/Game.h"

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
  const keys::ControlBindings bindings(Game::of(*this).settings());
  const std::string_view name = shortName(keys::inputName(bindings.input(action)));
  if (t->text != name) t->text = std::string(name);
}

}  // namespace cp
