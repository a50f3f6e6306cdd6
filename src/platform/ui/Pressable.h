#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Button.h"

namespace cp {

class Engine;

// The one way to find the control a player would press for a handler: the script driver, the
// bot, the menu pilot and the window's keyboard all come through here.
//
// The first button in scene order (roots in creation order, each depth first) that is active,
// interactable and bound to `handler` for `event`; with `arg`, only a binding with that
// argument matches, without it any argument does. When several match (a hidden copy of a
// panel, two pages of a list) the first in scene order wins, so a script and a click agree.
// Null when none can be pressed. Allocates nothing.
Button* findPressable(Engine& engine, std::string_view handler, std::optional<int> arg = {},
                      Button::Event event = Button::Event::Click);

}  // namespace cp
