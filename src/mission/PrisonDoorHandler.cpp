#include "mission/PrisonDoorHandler.h"

namespace cp {

void PrisonDoorHandler::SetPrisonDoorOpening() {
  for (const Ref<CivilianAutoMovement>& c : civilian) {
    // A prisoner killed before the door opened has nowhere to run.
    if (CivilianAutoMovement* movement = c.get()) movement->SetTargetPosition();
  }
}

}  // namespace cp
