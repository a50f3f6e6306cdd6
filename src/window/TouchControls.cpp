/*
 * Decides whether the on-screen touch controls show, from the stored setting and the last input
 * used, and which widgets that leaves out.
 */
#include "window/TouchControls.h"

#include "platform/prefs/SettingsStore.h"
#include "platform/ui/ControlScheme.h"

namespace cp::window {

keys::OnScreenControls TouchControls::setting(const SettingsStore& store) {
  return static_cast<keys::OnScreenControls>(store.get(keys::kOnScreenControls));
}

bool TouchControls::shown(keys::OnScreenControls setting, bool touchLastUsed) {
  switch (setting) {
    case keys::OnScreenControls::On:
      return true;
    case keys::OnScreenControls::Off:
      return false;
    case keys::OnScreenControls::Auto:
      break;
  }
  return touchLastUsed;
}

bool TouchControls::leftOut(const GameObject& widget, bool touchShown) {
  const ControlScheme* scheme = ControlScheme::of(widget);
  if (!scheme) return false;
  // Leaves out touch widgets while touch is hidden and widgets of other schemes while it shows.
  return (scheme->kind == ControlScheme::Kind::Touch) != touchShown;
}

}  // namespace cp::window
