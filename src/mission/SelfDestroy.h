#pragma once

#include "platform/engine/Behaviour.h"

namespace cp {

// Removes its object a while after it first becomes active (a muzzle flash, a spent shell).
class SelfDestroy : public Behaviour {
 public:
  float m_time = 1.f;  // seconds
  void start() override;
};

}  // namespace cp
