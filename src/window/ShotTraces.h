#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp {
class Engine;
}

namespace cp::window {

// The streaks of the shots that fly no projectile (the soldiers' fire lands at once), from the
// kit's ImpactLog: each runs from the muzzle to where the shot struck or flew past, fast enough
// to read as a bullet and slow enough to be seen, so a player can tell where fire comes from.
// The enemy's burn red, the player's side's pale blue. Nothing is kept between frames.
class ShotTraces {
 public:
  static constexpr float kSpeed = 200.f;  // metres per second of game time
  static constexpr float kLength = 5.f;   // of the streak

  // Adds the streaks still on their way at the engine's game time, as seen from `eye` by a
  // camera whose pixel spans `pixelAngle` radians (far streaks keep a width the eye can catch).
  static void collect(Engine& engine, glm::vec3 eye, float pixelAngle,
                      std::vector<Instance>& streaks);
};

}  // namespace cp::window
