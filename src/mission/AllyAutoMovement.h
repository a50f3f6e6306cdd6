#pragma once

#include <vector>

#include "mission/AutoMovement.h"
#include "platform/engine/Ref.h"

namespace cp {

class TargetObjective;

// The ally's advance up the street: when the mission takes a step (the player leaves for his
// next cover), the ally sprints along the mesh to his spot for that step's wave and takes cover
// there. He holds fire while he runs, as the player does; the enemies' gate is the player's
// alone, so a long run of the ally's is a run under fire.
class AllyAutoMovement : public AutoMovement {
 public:
  Ref<TargetObjective> _targetObjective;
  // One marker per wave, in step order; none: he holds where he stands.
  std::vector<Ref<GameObject>> route;

  void update() override;

  // The route spot he runs to or stands on; -1 before the first step.
  int spot() const { return spot_; }

 protected:
  void checkReachability() override;
  void onMovingStateChange(bool starting) override;

 private:
  void runTo(int spot);

  int spot_ = -1;
};

}  // namespace cp
