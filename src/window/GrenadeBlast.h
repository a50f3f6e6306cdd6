#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp::window {

// What a grenade's blast looks like, by its age: a white-hot flash at the heart, an orange
// fireball swelling to the blast's radius (so the player sees how far it reaches), fragments
// flung out of it, and a dark cloud of smoke rising after and lingering on.
struct GrenadeBlast {
  static constexpr float kFireballSeconds = 0.6f;
  static constexpr float kSeconds = 2.f;  // till the smoke is gone

  // Adds the blast at `age` seconds of game time (nothing at or past kSeconds). `seed` tells
  // blasts apart, so each throws its fragments its own way.
  static void collect(glm::vec3 at, float radius, float age, std::uint64_t seed,
                      std::vector<Instance>& streaks, std::vector<Instance>& glows);
};

}  // namespace cp::window
