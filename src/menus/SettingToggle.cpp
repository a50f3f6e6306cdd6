/*
 * Copies a stored setting into its toggle without notifying, so the correction raises no change
 * event.
 */
#include "menus/SettingToggle.h"

#include "state/Game.h"

namespace cp {

void SettingToggle::follow() {
  Toggle* t = toggle.get();
  if (!t) return;
  const bool on = Game::of(*this).settings().get(key) != 0;
  if (t->isOn() != on) t->setIsOnWithoutNotify(on);
}

}  // namespace cp
