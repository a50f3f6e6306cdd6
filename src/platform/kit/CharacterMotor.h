#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp::nav {
class NavMesh;
}

namespace cp::physics {
class CapsuleCollider;
class Collider;
}  // namespace cp::physics

namespace cp::kit {

class Cover;
class Gun;

// What a motor is tuned with, kept apart from what it is doing, so a copy takes it whole.
struct MotorSettings {
  float walkSpeed = 1.6f;   // units per second at magnitude 0.5
  float runSpeed = 3.5f;    // at 1
  float sprintSpeed = 6.f;  // at 2
  float slowedFactor = 0.5f;
  float turnSpeed = 720.f;   // degrees per second
  float coverReach = 1.5f;   // flat distance from the character to a cover's nearest point
  float headHeight = 1.64f;  // above the feet, when the character has no head zone
  // How far beside the mesh surface a step may end: a little beyond the agent radius the mesh
  // was eroded by, so cover spots against walls stay reachable.
  float meshClampRadius = 0.75f;
  // The level's mesh, owned by the scene that built it; none: moves are not clamped.
  const nav::NavMesh* navMesh = nullptr;
  // Dead characters stop blocking shots and probes; revive() switches them back.
  bool collidersOffWhenDead = true;
  // Ducking, see setDucking.
  float crouchRate = 7.f;   // of a full duck per second, either way
  float duckKeeps = 0.62f;  // of the head's standing height, all the way down
};

// Moves a character from the movement intention it is given, keeps it on the navigation mesh,
// turns it, takes and leaves cover, and carries the alive flag.
//
// The intention is gathered during the frame's updates and carried out in lateUpdate, so it
// lands in the same frame whichever behaviour sets it and in whatever order they run. An
// intention lasts one frame, or minDuration seconds of game time if longer.
//
// Magnitudes: 0.5 walks, 1 runs, 2 sprints; speeds in between are interpolated. A sprint
// leaves cover at once; slower moves leave it when the cover falls out of reach.
class CharacterMotor : public Behaviour, public MotorSettings {
 public:
  using DeathListener = std::function<void(CharacterMotor& motor)>;

  static constexpr float kWalk = 0.5f;
  static constexpr float kRun = 1.f;
  static constexpr float kSprint = 2.f;

  CharacterMotor() = default;
  CharacterMotor(const CharacterMotor& other);
  ~CharacterMotor() override = default;

  // ---- life
  bool isAlive() const { return alive_; }
  void die();
  void revive();
  void addDeathListener(DeathListener listener) { deathListeners_.push_back(std::move(listener)); }

  // ---- movement
  void setMovement(glm::vec3 direction, float magnitude, float minDuration = 0.f,
                   bool slowed = false);
  void stop();
  float speedFor(float magnitude) const;
  // Whether the last lateUpdate moved the character, and how fast.
  bool isMoving() const { return moving_; }
  glm::vec3 velocity() const { return velocity_; }
  // The flat forward direction of the body.
  glm::vec3 heading() const;
  // Turns the body to face a flat direction at once.
  void face(glm::vec3 direction);

  // ---- cover
  bool inCover() const;
  Cover* cover() const;
  void requestImmediateCoverSearch() { coverSearchRequested_ = true; }
  void leaveCover();

  // ---- ducking: a soldier going down behind his cover. Unlike the picture's crouch of a
  // character in cover, this moves the body's collider and the head, so shots and sight lines
  // meet the cover while he is down. Eased at crouchRate, as the picture is.
  void setDucking(bool down) { duckGoal_ = down && alive_ ? 1.f : 0.f; }
  // Down at once, the way a hit man drops, not eased.
  void dropNow();
  bool wantsDown() const { return duckGoal_ > 0.f; }
  // 0 standing, 1 all the way down.
  float duckAmount() const { return duck_; }
  // How far the head has sunk below its standing height now.
  float duckDrop() const;

  // ---- aim and hands
  void setAimTarget(glm::vec3 point, GameObject* object = nullptr);
  void clearAimTarget();
  bool hasAimTarget() const { return aimTarget_.has_value(); }
  glm::vec3 aimTarget() const { return aimTarget_.value_or(headPosition() + heading() * 10.f); }
  // What the aim ray rests on, if anything.
  GameObject* aimedObject() const { return aimedObject_.get(); }
  // Where the character looks: towards its aim target, else along its heading (for animation).
  glm::vec3 lookDirection() const;
  glm::vec3 headPosition() const;
  bool holdsGrenade() const { return holdsGrenade_; }
  void setHoldsGrenade(bool holds) { holdsGrenade_ = holds && alive_; }
  Gun* gun() const;
  void setGun(Gun* gun);

  void awake() override;
  void lateUpdate() override;
  void onDisable() override;

 protected:
  // Hooks for the game's own motor, run after the kit's part.
  virtual void onDeath() {}
  virtual void onRevive() {}
  virtual void onCoverTaken(Cover& cover) { (void)cover; }

 private:
  void applyMovement(float dt);
  void searchCover();
  // The nearest cover within reach (only `only`, when given) and its nearest point.
  Cover* findCover(const Cover* only, glm::vec3& nearest);
  glm::vec3 clampToMesh(glm::vec3 from, glm::vec3 to) const;
  void turnTowards(glm::vec3 direction, float dt);
  void setCollidersEnabled(bool enabled);
  void applyDuck(float dt);

  bool alive_ = true;
  bool pending_ = false;
  glm::vec3 intentDirection_{0.f};
  float intentMagnitude_ = 0.f;
  bool intentSlowed_ = false;
  double intentUntil_ = 0.0;
  bool moving_ = false;
  glm::vec3 velocity_{0.f};

  bool inCover_ = false;
  Ref<Cover> cover_;
  bool coverSearchRequested_ = false;

  std::optional<glm::vec3> aimTarget_;
  Ref<GameObject> aimedObject_;
  bool holdsGrenade_ = false;
  Ref<Gun> gun_;

  float duckGoal_ = 0.f;
  float duck_ = 0.f;
  // The standing body, found at awake: the collider's height and centre, the head's height.
  Ref<physics::CapsuleCollider> bodyCapsule_;
  Ref<GameObject> head_;
  float standingBody_ = 0.f;
  float standingHead_ = 0.f;

  std::vector<DeathListener> deathListeners_;
  std::vector<Ref<physics::Collider>> switchedOff_;
  std::vector<physics::Collider*> bodyColliders_;  // sized at awake
  std::vector<physics::Collider*> scratch_;        // reserved at awake: no cover search allocates
};

}  // namespace cp::kit
