#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Button.h"
#include "state/ControlBindings.h"

namespace cp::window {

// What a key or a mouse button does, by the role of the control it presses (the scene gives each
// button its role). Which key sits on which action is the player's to choose (the save's
// bindings). Keys are named as SDL names them ("R", "Space"), the mouse's buttons "Mouse Left",
// "Mouse Right" and "Mouse Middle". Escape is not here: it presses what the game names as the
// top-most panel's dismiss control.
class InputBindings {
 public:
  // The offer of a video for more time (or, down, for a revival): with the pointer held for
  // aiming the mouse cannot reach it, so it has a key of its own that no binding takes.
  static constexpr std::string_view kWatchVideoKey = "T";
  static constexpr std::string_view kMouseLeft = "Mouse Left";
  static constexpr std::string_view kMouseRight = "Mouse Right";
  static constexpr std::string_view kMouseMiddle = "Mouse Middle";

  // The role of the controls an action presses: fire presses down and lets go, the others click.
  static Button::Role roleOf(keys::Action a) {
    switch (a) {
      case keys::Action::Fire:
        return Button::Role::Fire;
      case keys::Action::Zoom:
        return Button::Role::Zoom;
      case keys::Action::Reload:
        return Button::Role::Reload;
      case keys::Action::Grenade:
        return Button::Role::Grenade;
      case keys::Action::Medic:
        return Button::Role::Medic;
      case keys::Action::Confirm:
        return Button::Role::Confirm;
      case keys::Action::Pause:
        return Button::Role::Pause;
    }
    return Button::Role::None;
  }
  static std::optional<keys::Action> actionOf(Button::Role role) {
    for (int i = 0; i < keys::kActionCount; ++i) {
      const auto a = static_cast<keys::Action>(i);
      if (roleOf(a) == role && role != Button::Role::None) return a;
    }
    return std::nullopt;
  }
  // The key or button that presses a control of `role` in a mission now, or empty: the bot
  // playing in the window finds its keys here, so a player's own bindings do not trip it up.
  static std::string_view inputFor(Button::Role role, const keys::ControlBindings& now) {
    if (role == Button::Role::WatchVideo) return kWatchVideoKey;
    const std::optional<keys::Action> a = actionOf(role);
    return a ? keys::inputName(now.input(*a)) : std::string_view();
  }
};

}  // namespace cp::window
