#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "window/ShapeInstance.h"

namespace cp {
class Camera;
class Engine;
}  // namespace cp

namespace cp::window {

// What the fight leaves on the world: a hole with chipped edges where a shot struck a wall, a
// cover or the ground, and a scorch where a grenade went off. Taken from the kit's ImpactLog as
// the impacts arrive (the log keeps only the newest few, a mark outlives them), kept in a ring
// of fixed room, the oldest giving way; each stays a while and then fades out. A new scene, or
// the same one started again, starts clean. Drawn as thin see-through boxes and flat discs in
// the renderer's shared lists: no draw call of their own.
class BulletMarks {
 public:
  static constexpr int kCapacity = 96;
  static constexpr int kScorchCapacity = 8;
  static constexpr float kHoldSeconds = 10.f;  // fully dark this long
  static constexpr float kFadeSeconds = 5.f;   // then gone over this long
  static constexpr float kHoleSize = 0.11f;  // metres across: larger than life, to be seen at range

  // Takes in what the log got since the last call, then adds every mark still showing at the
  // engine's game time: holes to `boxes`, scorches to `spheres`.
  void collect(Engine& engine, std::vector<Instance>& boxes, std::vector<Instance>& spheres);
  // Marks held now (showing or faded), holes and scorches.
  int holes() const { return holeCount_; }
  int scorches() const { return scorchCount_; }

  // How dark a mark `age` seconds old is drawn, 1 to 0.
  static float opacity(float age);
  // A hole's box on a surface through `point` facing `normal` (unit), turned `turn` radians
  // about it, `across` metres wide: a thin slab half in the surface, half out.
  static glm::mat4 onSurface(glm::vec3 point, glm::vec3 normal, float turn, float across);

 private:
  struct Mark {
    glm::mat4 model{1.f};
    double time = 0.0;
  };
  void forget();

  std::array<Mark, kCapacity> holes_{};
  std::array<Mark, kScorchCapacity> scorchMarks_{};
  int holeCount_ = 0, nextHole_ = 0;
  int scorchCount_ = 0, nextScorch_ = 0;
  std::uint32_t impactsSeen_ = 0, blastsSeen_ = 0;
  // The scene the marks belong to: its index and its camera (a restart makes a new one).
  int scene_ = -2;
  const Camera* camera_ = nullptr;
};

}  // namespace cp::window
