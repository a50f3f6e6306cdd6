#pragma once

#include "mission/AutoMovement.h"

namespace cp {

// Takes a freed prisoner from the cell to its destination marker once the prison door opens.
// The player's walk without the camera and the enemies' fire gate: a civilian's start or stop
// changes nothing but its own bookkeeping.
class CivilianAutoMovement : public AutoMovement {
 public:
  using Mode = AutoMovement::Mode;

  // The civilian's destination marker, set in the scene.
  using AutoMovement::_target;

  // Sends the civilian to its marker. The path is requested by the next frame's update.
  void SetTargetPosition();

 protected:
  void checkReachability() override;
  void onMovingStateChange(bool starting) override;
};

}  // namespace cp
