#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/nav/NavPath.h"

namespace cp {

namespace nav {
class NavMesh;
}
namespace kit {
class CharacterMotor;
class PlayerInput;
}  // namespace kit

struct AutoMovementTestAccess;

// The walk from where a character stands to a destination marker along the level's navigation
// mesh, shared by the player's and the civilians' auto movement. Every frame it works out a
// heading and a speed and hands them to the kit motor; the motor animates, collides and takes
// cover. The two characters differ only in what a frame's reachability check records and in
// what a start or a stop of the walk switches, which are the two hooks below.
class AutoMovement : public Behaviour {
 public:
  enum class Mode : int { none = 0, inDirection = 1, toPosition = 2 };

  // Longest path kept; corners beyond it are dropped and the character heads for the marker.
  static constexpr int kCornerBufferSize = 64;
  static constexpr float kRetargetDistance = 0.3f;
  static constexpr float kFirstSegmentLength = 0.3f;
  static constexpr float kOffPathDistance = 0.5f;
  static constexpr float kArrivalDistance = 0.3f;
  static constexpr float kSnapDistance = 0.03f;
  static constexpr float kCoverApproachDistance = 0.2f;
  static constexpr float kCornerReached = 0.2f;
  static constexpr float kCornerClose = 0.07f;
  static constexpr float kTurnTest = 0.1f;
  static constexpr float kPathCorrection = 0.12f;
  static constexpr float kHeadingChange = 0.9f;
  static constexpr float kDirectionChange = 0.95f;
  static constexpr float kProbeHeight = 0.5f;
  static constexpr float kProbeLength = 0.5f;
  static constexpr float kSprintSpeed = 2.f;
  static constexpr float kRunSpeed = 1.f;
  static constexpr float kWalkSpeed = 0.5f;
  static constexpr float kGlideRate = 6.f;
  static constexpr float kOnMeshRadius = 0.2f;
  static constexpr float kInDirectionLeft = 0.3f;

  // A development aid: what the debug flags ask to be drawn this frame, for a renderer to pick
  // up. Filled in place, so drawing costs no allocation either.
  struct DebugLine {
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    glm::vec4 color{1.f};
  };
  static constexpr int kMaxDebugLines = 2 * kCornerBufferSize + 2;

  // The level's navigation mesh, owned by the scene; none: the motor's mesh is used.
  const nav::NavMesh* navMesh = nullptr;
  bool DebugDestination = false;
  bool DebugPath = false;

  AutoMovement() = default;
  AutoMovement(const AutoMovement& other);

  void start() override;
  void update() override;

  // Nothing in the game calls these two; kept for scripted scenes and tools.
  void ToSprintTo(glm::vec3 destination);
  void ToSprintInDirection(glm::vec3 vector);
  bool canMoveInDirection(glm::vec3 vector) const;

  Mode mode() const { return _mode; }
  bool isMoving() const { return _isMoving; }
  // Path requests made since creation: the walk should request only on the listed triggers.
  std::uint64_t pathRequestCount() const { return pathRequests_; }
  int debugLineCount() const { return debugLineCount_; }
  const DebugLine& debugLine(int index) const {
    return debugLines_[static_cast<std::size_t>(index)];
  }

 protected:
  // Step 6c of a frame, with the path status known to be usable.
  virtual void checkReachability() = 0;
  // A walk started (true) or stopped (false) in this frame, the mode being not none.
  virtual void onMovingStateChange(bool starting) = 0;

  void moveTo(glm::vec3 destination, float speed);
  void updatePath();
  void updateDirection(glm::vec3 value, bool force);
  void move(glm::vec3 direction, float speed, bool noPath);

  Transform* targetTransform() const;
  nav::NavPathStatus pathStatus() const;
  const nav::NavMesh* mesh() const;

  float _speed = 1.f;
  std::optional<nav::NavPath> _path;
  int _pathLength = 0;
  int _currentPathIndex = 0;
  std::array<glm::vec3, kCornerBufferSize> _pathPoints{};
  bool _hasCheckedIfReachable = false;
  glm::vec3 _positionToCheckIfReachable{0.f};
  glm::vec3 _direction{0.f};
  bool _wasMoving = false;
  bool _isMoving = false;
  float _inDirectionLeft = 0.f;
  Mode _mode = Mode::none;
  Ref<GameObject> _target;
  Ref<kit::CharacterMotor> _motor;
  Ref<kit::PlayerInput> thirdPersonInput;

 private:
  friend struct AutoMovementTestAccess;

  void drawDebugLines(glm::vec3 position, glm::vec3 targetPosition);
  void addDebugLine(glm::vec3 from, glm::vec3 to, glm::vec4 color);

  std::uint64_t pathRequests_ = 0;
  int debugLineCount_ = 0;
  std::array<DebugLine, kMaxDebugLines> debugLines_{};
};

}  // namespace cp
