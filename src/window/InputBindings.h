#pragma once

#include <optional>
#include <string_view>

#include "state/ControlBindings.h"

namespace cp::window {

// What a key or a mouse button does, by the handler of the control it presses. Which key sits on
// which action is the player's to choose (the save's bindings); the handlers are the game's.
// Keys are named as SDL names them ("R", "Space"), the mouse's buttons "Mouse Left", "Mouse
// Right" and "Mouse Middle". Escape is not here: it presses what the game names as the top-most
// panel's dismiss control.
class InputBindings {
 public:
  static constexpr std::string_view kFireDown = "OnFireDown";
  static constexpr std::string_view kFireUp = "OnFireUp";
  static constexpr std::string_view kZoom = "OnClickZoom";
  static constexpr std::string_view kPause = "OnClickPause";
  static constexpr std::string_view kObjectiveOk = "OnClickObjectivePanelOk";
  // The offer of a video for more time (or, down, for a revival): with the pointer held for
  // aiming the mouse cannot reach it, so it has a key of its own that no binding takes.
  static constexpr std::string_view kWatchVideoKey = "T";
  static constexpr std::string_view kWatchVideo = "OnClickWatchVideo";
  static constexpr std::string_view kMouseLeft = "Mouse Left";
  static constexpr std::string_view kMouseRight = "Mouse Right";
  static constexpr std::string_view kMouseMiddle = "Mouse Middle";

  // The handler an action presses: fire presses down and lets go, the others click.
  static std::string_view handlerOf(keys::Action a) {
    switch (a) {
      case keys::Action::Fire:
        return kFireDown;
      case keys::Action::Zoom:
        return kZoom;
      case keys::Action::Reload:
        return "OnClickReload";
      case keys::Action::Grenade:
        return "OnClickGrenade";
      case keys::Action::Medic:
        return "OnClickMedic";
      case keys::Action::Confirm:
        return kObjectiveOk;
      case keys::Action::Pause:
        return kPause;
    }
    return {};
  }
  static std::optional<keys::Action> actionOf(std::string_view handler) {
    if (handler == kFireUp) return keys::Action::Fire;
    for (int i = 0; i < keys::kActionCount; ++i) {
      const auto a = static_cast<keys::Action>(i);
      if (handlerOf(a) == handler) return a;
    }
    return std::nullopt;
  }
  // The key or button that presses `handler` in a mission now, or empty: the bot playing in the
  // window finds its keys here, so a player's own bindings do not trip it up.
  static std::string_view inputFor(std::string_view handler, const keys::ControlBindings& now) {
    if (handler == kWatchVideo) return kWatchVideoKey;
    const std::optional<keys::Action> a = actionOf(handler);
    return a ? keys::inputName(now.input(*a)) : std::string_view();
  }
};

}  // namespace cp::window
