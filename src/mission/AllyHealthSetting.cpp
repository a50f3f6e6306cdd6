/*
 * Binds the HUD bar to this object from both onEnable and start; the second call just repeats the
 * same assignments.
 */
#include "mission/AllyHealthSetting.h"

#include "platform/engine/GameObject.h"

namespace cp {

void AllyHealthSetting::bind() {
  kit::HealthBar* bar = allyHealthBar.get();
  if (!bar) return;
  bar->target = &gameObject();
  bar->gameObject().setActive(true);
}

void AllyHealthSetting::onEnable() { bind(); }
void AllyHealthSetting::start() { bind(); }

}  // namespace cp
