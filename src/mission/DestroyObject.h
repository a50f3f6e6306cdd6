#pragma once

#include "platform/engine/Behaviour.h"

namespace cp {

// Removes its object `Time` seconds after it first becomes active; at 0, at the end of that
// first frame.
class DestroyObject : public Behaviour {
 public:
  float Time = 0.f;  // seconds
  void start() override;
};

}  // namespace cp
