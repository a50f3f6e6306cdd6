#pragma once

#include "platform/engine/Component.h"

namespace cp::kit {

// Marks the collider on the same object as a part of the body, so a shot that meets it knows
// whether it struck the head and how hard the part takes it.
class HitZone : public Component {
 public:
  enum class Part { Body, Head };
  HitZone() = default;
  explicit HitZone(Part p, float multiplier = 1.f) : part(p), damageMultiplier(multiplier) {}

  Part part = Part::Head;
  float damageMultiplier = 1.f;  // scales a gun's damage on this part

  bool isHead() const { return part == Part::Head; }
};

}  // namespace cp::kit
