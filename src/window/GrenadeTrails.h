#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp::window {

// A thrown grenade seen in flight: a dark ball that stays a few pixels wide however far it flies
// and a faint trail of smoke along the last stretch of its arc, so a player can follow the throw
// to where it comes down. Fixed room for kTracked grenades at once; a frame allocates nothing.
class GrenadeTrails {
 public:
  static constexpr int kTracked = 8;
  static constexpr int kPoints = 24;              // samples of the arc kept per grenade
  static constexpr float kSampleSeconds = 0.03f;  // game time between samples

  // Starts a frame: grenades not tracked in it are taken as gone.
  void begin();
  // A grenade in flight this frame, by identity, at the game time `now`.
  void track(const void* id, glm::vec3 at, double now);
  // Adds the balls (solid spheres) and trails (self-lit streaks) of this frame's grenades, as
  // seen from `eye` by a camera whose pixel spans `pixelAngle` radians.
  void draw(glm::vec3 eye, float pixelAngle, std::vector<Instance>& balls,
            std::vector<Instance>& trails) const;

 private:
  struct Trail {
    const void* id = nullptr;
    std::array<glm::vec3, kPoints> points{};
    int count = 0;
    int next = 0;
    double sampledAt = -1.0;
    glm::vec3 head{0.f};
    std::uint64_t frame = 0;
  };
  std::array<Trail, kTracked> trails_{};
  std::uint64_t frame_ = 0;
};

}  // namespace cp::window
