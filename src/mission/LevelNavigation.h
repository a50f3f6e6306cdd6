#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace cp {

namespace nav {
class NavMesh;
}

// On a level's object: the navigation mesh its characters walk. The mission sets the player
// character onto it when the level is chosen. `owner` keeps the scene's meshes alive for as
// long as a level object (or a copy of one) still points into them.
class LevelNavigation : public Component {
 public:
  const nav::NavMesh* navMesh = nullptr;
  std::shared_ptr<const void> owner;
};

}  // namespace cp
