#pragma once

#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "state/ControlBindings.h"

namespace cp {

// A key hint's cap that names the key or button its action is on now, so a rebinding shows in
// the fight at once; after the gamepad was used last, the pad's button (and the keys again once
// they are). The mouse's buttons go by their short names ("RMB").
class BindingCaption : public Behaviour {
 public:
  Ref<Text> text;
  keys::Action action = keys::Action::Reload;
  // Said for the keyboard instead of the binding (the pause hint's "Esc", which always pauses).
  std::string_view keyboardText;
  // Said after the key's name ("LMB throws it"); the names stand alone without it.
  std::string_view after;

  static std::string_view shortName(std::string_view input);

  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

}  // namespace cp
