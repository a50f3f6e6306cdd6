#pragma once

#include <vector>

#include "mission/CivilianAutoMovement.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Animator.h"

namespace cp {

// The prison cell's door. Breaking the lock (a character below this object) starts the door's
// animation and, a moment later, sends every prisoner to its own marker.
class PrisonDoorHandler : public Behaviour {
 public:
  Ref<Animator> prisonDoor;
  std::vector<Ref<CivilianAutoMovement>> civilian;

  void SetPrisonDoorOpening();
};

}  // namespace cp
