#pragma once

#include "platform/kit/EnemyAI.h"

namespace cp {

// The enemies' fire behaviour with the game's gate: they hold fire while the player character
// runs between covers, and open up once it stands still. The ally fights with it too, and
// holds fire on his own runs as well (`holdFire`, set by his walk).
class MissionEnemyAI : public kit::EnemyAI {
 public:
  bool holdFire = false;

  bool mayFire() override;
};

}  // namespace cp
