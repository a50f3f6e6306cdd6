#pragma once

#include "state/PrefKeys.h"

namespace cp {
class GameObject;
class SettingsStore;
}  // namespace cp

namespace cp::window {

// Whether the fight's touch controls are on screen. A desktop player aims with the mouse and
// presses keys, and the large buttons only cover his view; in its place he sees compact key
// hints. The "OnScreenControls" setting decides: always, never, or (auto) by the input the
// player used last: a finger brings the touch controls up, the mouse or a key puts them away.
class TouchControls {
 public:
  // The stored setting; a damaged value reads as auto (the store says so in the log).
  static keys::OnScreenControls setting(const SettingsStore& store);
  static bool shown(keys::OnScreenControls setting, bool touchLastUsed);
  // A widget left undrawn and untouchable now: one made for touch while the touch controls are
  // away, a key hint while they are up.
  static bool leftOut(const GameObject& widget, bool touchShown);
};

}  // namespace cp::window
