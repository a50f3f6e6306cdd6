#pragma once

#include "mission/AutoMovement.h"
#include "platform/engine/Ref.h"

namespace cp {

class TargetObjective;

// Takes the player character from cover position to cover position: the mission loop advances
// the objective and calls SetTargetPosition, and the character sprints along the mesh path,
// walks the last few tenths, glides onto the marker while the motor takes cover, and stops.
// While it runs, the camera follows its heading and the enemies hold their fire.
class PlayerAutoMovement : public AutoMovement {
 public:
  using Mode = AutoMovement::Mode;

  Ref<TargetObjective> _targetObjective;

  // Starts the walk to the objective's current cover position, unless that is the marker the
  // character already walks to (or stands on).
  void SetTargetPosition();
  // After a revival: a death stops the walk where it fell (the component goes idle), so the
  // run to the current cover starts again from there, and the fire gate follows the run as it
  // did before. A character that was already standing opens the gate at once.
  void resumeWalk();

 protected:
  void checkReachability() override;
  void onMovingStateChange(bool starting) override;
};

}  // namespace cp
