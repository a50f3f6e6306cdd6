#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp {
class Engine;
}

namespace cp::window {

// What a player sees where a shot strikes, from the kit's ImpactLog: on a wall or the lock a
// burst of bright sparks flying out of the surface over a puff of dust; on a character a red
// puff with a few dark drops. Each lives a fraction of a second of game time, so the slowed
// kill shot slows its sparks too. Nothing is kept between frames: an impact's age and its
// serial (which seeds its sparks' paths) say all there is to draw.
class ImpactSparks {
 public:
  static constexpr float kSparkSeconds = 0.2f;
  static constexpr float kPuffSeconds = 0.3f;

  // Adds the effects of the impacts still young at the engine's game time, as seen from `eye`
  // by a camera whose pixel spans `pixelAngle` radians (far effects keep a size the eye can
  // catch). Sparks go with the self-lit streaks, puffs with the see-through spheres.
  static void collect(Engine& engine, glm::vec3 eye, float pixelAngle,
                      std::vector<Instance>& streaks, std::vector<Instance>& puffs);
};

}  // namespace cp::window
