#pragma once

#include "platform/kit/EnemyAI.h"

namespace cp {

// The enemies' fire behaviour with the game's gate: they hold fire while the player character
// runs between covers, and open up once it stands still.
class MissionEnemyAI : public kit::EnemyAI {
 public:
  bool mayFire() override;
};

}  // namespace cp
