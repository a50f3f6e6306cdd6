#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp {
class Engine;
}

namespace cp::window {

// What a grenade's blast looks like, by its age: a white-hot flash at the heart, a fireball of
// lobes that billow out and up and cool from yellow through orange to a dull red, a ring of dust
// thrown along the ground to the blast's reach (so the player sees how far it hurts), hot
// fragments streaking out, chunks of earth and casing that tumble, fall and lie a moment, and a
// cloud of smoke rising after and lingering on. The blasts come from the kit's ImpactLog, which
// the grenade writes as it goes off: nothing is kept between frames, an entry's age and serial
// say all there is to draw.
struct GrenadeBlast {
  static constexpr float kFireballSeconds = 0.6f;
  static constexpr float kSeconds = 3.f;  // till the smoke is gone
  static constexpr int kChunks = 12;

  // Where one blast puts what it draws: opaque chunks, self-lit streaks, see-through glows.
  struct Lists {
    std::vector<Instance>& chunks;
    std::vector<Instance>& streaks;
    std::vector<Instance>& glows;
  };

  // Adds the blast at `age` seconds of game time (nothing before 0 or at or past kSeconds).
  // `seed` tells blasts apart, so each throws its fire, fragments and chunks its own way.
  static void collect(glm::vec3 at, float radius, float age, std::uint64_t seed,
                      const Lists& lists);
  // Adds every blast of the engine's ImpactLog still showing at its game time; returns how far
  // they jolt the view this frame (camera-local metres).
  static glm::vec3 collect(Engine& engine, const Lists& lists);
  // The view's jolt `age` seconds after one blast.
  static glm::vec3 shake(float age);
};

}  // namespace cp::window
