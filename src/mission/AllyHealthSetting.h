#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/HealthBar.h"

namespace cp {

// On the ally soldier: points the HUD's ally bar at this soldier and shows it whenever the
// soldier comes in.
class AllyHealthSetting : public Behaviour {
 public:
  Ref<kit::HealthBar> allyHealthBar;

  void onEnable() override;
  void start() override;

 private:
  void bind();
};

}  // namespace cp
