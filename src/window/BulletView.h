#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/physics/ShapeGeometry.h"
#include "window/ShapeInstance.h"

namespace cp {
class Engine;
}
namespace cp::kit {
class Projectile;
}
namespace cp::physics {
class Collider;
}

namespace cp::window {

// The view of the slow-motion kill shot: it rides just behind and beside the bullet, so the
// player watches the round crawl towards the last enemy through slowed time, then holds on the
// enemy a moment as it falls before handing back to the player's camera. Only the picture
// moves: the game's camera, and so every ray and replay, stays where the game put it. The view
// never enters a body on its way: not the shooter's head it sets out past, nor the falling
// enemy it holds on.
class BulletView {
 public:
  // How far outside a body's surface the view keeps: beyond the camera's near plane, so no body
  // is ever cut open on screen.
  static constexpr float kClearance = 0.2f;
  // Game seconds the view stays on the struck enemy after the bullet lands.
  static constexpr float kHoldSeconds = 2.f;
  static constexpr float kFieldOfView = 45.f;
  // Game seconds the view takes to swoop from the player's camera to behind the bullet: the
  // time the bullet creeps out of the muzzle.
  static constexpr float kSwoopSeconds = 0.25f;

  // Once per drawn frame, with the shot the view rides (none when there is none), the game's
  // camera and the game time: the pose to draw from, or none for the game's own camera.
  // `bodies` are what the view keeps out of (spheres and capsules; boxes are left to the
  // player's own camera).
  std::optional<View> follow(const kit::Projectile* shot, const View& camera, double now,
                             std::span<const physics::WorldShape> bodies = {});
  // The same, keeping out of the bodies of the engine's characters (its solid spheres and
  // capsules); the scene is walked only while a shot is ridden.
  std::optional<View> follow(const kit::Projectile* shot, const View& camera, double now,
                             const Engine& engine);
  // `eye` moved out of every body it is within kClearance of, straight away from the body's
  // core; `away` is the way out from a body's very core.
  static glm::vec3 clearOf(glm::vec3 eye, std::span<const physics::WorldShape> bodies,
                           glm::vec3 away);
  // The wake of the bullet's path so far: a faint line from where it left the muzzle, thinning
  // out towards the muzzle, so the slowed flight reads as one long stroke. Add after follow.
  void addWake(std::vector<Instance>& streaks) const;
  bool riding() const { return riding_; }

 private:
  const void* shot_ = nullptr;  // identity only
  bool riding_ = false;
  bool inFlight_ = false;
  glm::vec3 from_{0.f};  // where the bullet set out
  glm::vec3 at_{0.f};    // where it is (or landed)
  glm::vec3 direction_{0.f, 0.f, 1.f};
  double startedAt_ = 0.0;
  double landedAt_ = -1.0;
  std::vector<physics::WorldShape> bodies_;  // reused frame to frame
  std::vector<const physics::Collider*> found_;
};

}  // namespace cp::window
