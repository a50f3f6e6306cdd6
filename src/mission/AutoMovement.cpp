/*
 * Steers a character along navigation mesh corners to the marker in `_target`. moveTo sets the
 * mode, speed and marker; each frame update picks a heading and passes it to the motor through
 * move. updatePath refills the shared corner buffer and resets its index when the walk strays, has
 * no corners or meets an obstacle. start has to find the motor first, as update drops a walk
 * without one. Derived classes take part through checkReachability and onMovingStateChange.
 */
#include "mission/AutoMovement.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/engine/Transform.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/ObstacleProbe.h"
#include "platform/kit/PlayerInput.h"
#include "platform/nav/Geometry.h"
#include "platform/nav/NavMesh.h"

namespace cp {

namespace {

const glm::vec4 kDestinationColor{0.f, 0.f, 1.f, 1.f};
const glm::vec4 kPathColor{0.f, 1.f, 0.f, 1.f};
const glm::vec4 kCurrentSegmentColor{0.f, 1.f, 1.f, 1.f};

}  // namespace

// A copy walks nowhere yet: it shares the scene data (mesh, flags, marker) but starts with a
// path of its own, made on its first request.
AutoMovement::AutoMovement(const AutoMovement& other)
    : Behaviour(other),
      navMesh(other.navMesh),
      DebugDestination(other.DebugDestination),
      DebugPath(other.DebugPath),
      _speed(other._speed),
      _mode(other._mode),
      _target(other._target) {}

void AutoMovement::start() {
  _motor = gameObject().getComponent<kit::CharacterMotor>();
  thirdPersonInput = gameObject().getComponent<kit::PlayerInput>();
}

// The scene may hand the level's mesh to this component or only to the motor (when the level
// is chosen after the character started); either is enough.
const nav::NavMesh* AutoMovement::mesh() const {
  if (navMesh) return navMesh;
  const kit::CharacterMotor* motor = _motor.get();
  return motor ? motor->navMesh : nullptr;
}

Transform* AutoMovement::targetTransform() const {
  GameObject* marker = _target.get();
  return marker ? &marker->transform() : nullptr;
}

// Before the first request there is no path object, which counts as an invalid path.
nav::NavPathStatus AutoMovement::pathStatus() const {
  return _path ? _path->status() : nav::NavPathStatus::PathInvalid;
}

void AutoMovement::ToSprintTo(glm::vec3 destination) { moveTo(destination, kSprintSpeed); }

void AutoMovement::ToSprintInDirection(glm::vec3 vector) {
  _speed = kSprintSpeed;
  _inDirectionLeft = kInDirectionLeft;
  _mode = Mode::inDirection;
  _direction = vector;
}

// The vector's length is the distance tested. Without a mesh the answer is no.
bool AutoMovement::canMoveInDirection(glm::vec3 vector) const {
  const nav::NavMesh* level = mesh();
  if (!level) return false;
  const glm::vec3 position = transform().position();
  return !level->raycastBlocked(position, position + vector);
}

void AutoMovement::moveTo(glm::vec3 destination, float speed) {
  _mode = Mode::toPosition;
  if (Transform* marker = targetTransform()) {
    // A destination within 0.3 of the marker neither moves it nor requests a path, so a caller
    // passing the marker's own position must call updatePath itself or leave the request to
    // update.
    if (glm::distance(marker->position(), destination) > kRetargetDistance) {
      marker->setPosition(destination);
      updatePath();
    }
  }
  _speed = speed;
}

void AutoMovement::updatePath() {
  Transform* marker = targetTransform();
  if (!marker) return;
  if (!_path) _path.emplace();
  const glm::vec3 goal = marker->position();
  if (const nav::NavMesh* level = mesh()) {
    level->calculatePath(transform().position(), goal, *_path);
  } else {
    _path->clear();
  }
  const int total = _path->getCorners(_pathPoints.data(), kCornerBufferSize);
  // Keeps the length within 0 to 64, which every later index into the buffer relies on.
  _pathLength = std::clamp(total, 0, kCornerBufferSize);
  _currentPathIndex = 0;
  if (_pathLength >= 2) {
    const glm::vec3 v = _pathPoints[1] - _pathPoints[0];
    const float length = glm::length(v);
    // A first leg of 0.3 or less leaves the old direction, which also avoids dividing by a length
    // near zero.
    if (length > kFirstSegmentLength) _direction = v / length;
  }
  // A new path has to be judged afresh, against the goal it was made for.
  _hasCheckedIfReachable = false;
  _positionToCheckIfReachable = goal;
  ++pathRequests_;
}

void AutoMovement::updateDirection(glm::vec3 value, bool force) {
  // For unit vectors, 0.95 means a turn of more than about 18 degrees.
  if (force || nav::dot(_direction, value) < kDirectionChange) _direction = value;
}

// The motor is used unchecked, so call this only after update's motor test. A blocked way requests
// a new path, but this frame still moves in the given direction; the new corners count from the
// next one.
void AutoMovement::move(glm::vec3 direction, float speed, bool /*noPath*/) {
  kit::CharacterMotor* motor = _motor.get();
  const glm::vec3 origin = transform().position() + glm::vec3(0.f, kProbeHeight, 0.f);
  if (!kit::wayIsFree(gameObject(), origin, direction, kProbeLength)) updatePath();
  motor->setMovement(direction, speed, 0.f, false);
  _isMoving = true;
}

void AutoMovement::addDebugLine(glm::vec3 from, glm::vec3 to, glm::vec4 color) {
  if (debugLineCount_ >= kMaxDebugLines) return;
  debugLines_[static_cast<std::size_t>(debugLineCount_++)] = {from, to, color};
}

void AutoMovement::drawDebugLines(glm::vec3 position, glm::vec3 targetPosition) {
  debugLineCount_ = 0;
  if (DebugDestination) addDebugLine(position, targetPosition, kDestinationColor);
  if (!DebugPath) return;
  for (int i = 0; i + 1 < _pathLength; ++i) {
    const glm::vec3 a = _pathPoints[static_cast<std::size_t>(i)];
    const glm::vec3 b = _pathPoints[static_cast<std::size_t>(i + 1)];
    if (i == _currentPathIndex) {
      addDebugLine(a, b, kCurrentSegmentColor);
      addDebugLine(b, b + glm::vec3(0.f, 1.f, 0.f), kCurrentSegmentColor);
    } else {
      addDebugLine(a, b, kPathColor);
    }
  }
}

void AutoMovement::update() {
  // Only move sets this again, so a frame that doesn't call it counts as standing still.
  _isMoving = false;
  kit::CharacterMotor* motor = _motor.get();
  if (!motor || !motor->isAlive()) {
    // Cleared so that a later walk is reported as a fresh start.
    _wasMoving = false;
    _mode = Mode::none;
    return;
  }
  // A walk needs its marker every frame; one destroyed under it ends the walk rather than
  // steering at a stale point.
  Transform* marker = targetTransform();
  if (_mode == Mode::toPosition && !marker) _mode = Mode::none;
  if (_mode == Mode::none) {
    _wasMoving = false;
    return;
  }

  const glm::vec3 position = transform().position();
  const glm::vec3 targetPosition = marker ? marker->position() : position;
  if (DebugDestination || DebugPath) drawDebugLines(position, targetPosition);

  const glm::vec3 toTarget = nav::flat(targetPosition - position);
  const glm::vec3 dirToTarget = nav::normalizeOrZero(toTarget);
  const float D = glm::length(toTarget);

  if (_mode == Mode::toPosition) {
    auto corner = [this](int index) { return _pathPoints[static_cast<std::size_t>(index)]; };

    // Offsets are measured seen from above: the mesh floats a cell height over the floor the
    // character stands on, and that height is no drift from the path.
    glm::vec3 offset(0.f);
    float dist = 0.f;
    // The index never passes the last corner, so this holds only while the path is empty (0 > -1).
    // It makes the first request, and repeats it each frame that yields no corners.
    if (_currentPathIndex > _pathLength - 1) {
      updatePath();
    } else {
      // On the final leg the segment runs from the last corner to the marker itself, so a
      // character walking it normally stays close to it and requests nothing.
      const glm::vec3 segmentEnd =
          _currentPathIndex + 1 < _pathLength ? corner(_currentPathIndex + 1) : targetPosition;
      offset = nav::vectorToSegment(nav::flat(position), nav::flat(corner(_currentPathIndex)),
                                    nav::flat(segmentEnd));
      dist = glm::length(offset);
      // From 0.5 off the leg a new path is requested; smaller drifts above 0.12 are steered out
      // below.
      if (dist >= kOffPathDistance) updatePath();
    }

    // A partial path ends short of the marker. On its last leg (index 1 of 3 corners, say) the
    // corners are given up and the branches below head straight for the marker.
    const bool nearEnd =
        _currentPathIndex >= _pathLength - 2 && pathStatus() == nav::NavPathStatus::PathPartial;

    // updatePath clears the flag, so each usable path gets checked; a hook that leaves it false is
    // asked again next frame.
    if (pathStatus() != nav::NavPathStatus::PathInvalid && !_hasCheckedIfReachable) {
      checkReachability();
    }

    // Distance picks the branch: from 0.3 follow the corners, up to 0.03 snap, below 0.2 glide,
    // and between 0.2 and 0.3 walk straight in. At 0.25 the last branch runs.
    if (!nearEnd && D >= kArrivalDistance) {
      if (pathStatus() == nav::NavPathStatus::PathInvalid || _pathLength == 0) updatePath();
      const glm::vec3 next =
          _currentPathIndex + 1 < _pathLength ? corner(_currentPathIndex + 1) : targetPosition;
      const nav::NavMesh* level = mesh();
      if (!level || !level->isOnMesh(next, kOnMeshRadius)) updatePath();

      glm::vec3 heading = nav::flat(next - position);
      const float len = glm::length(heading);
      if (len > 0.f) heading /= len;

      if (len < kCornerReached && _currentPathIndex + 1 < _pathLength) {
        // Between 0.07 and 0.2 from a corner, move on early only if the corner after it is not
        // well ahead. With the next corner at (0.15, 0), one after it at (2.15, 0) gives 0.32 and
        // waits, while one at (0.15, 2) gives 0.02 and advances. Closer than 0.07, or with no
        // corner after it, the index advances regardless.
        if (len > kCornerClose && _currentPathIndex + 2 < _pathLength) {
          const float turn = nav::dot(next - position, corner(_currentPathIndex + 2) - position);
          if (turn <= kTurnTest) ++_currentPathIndex;
        } else {
          ++_currentPathIndex;
        }
      }

      // The offset points back to the leg, so adding it bends the heading towards the path.
      if (dist > kPathCorrection) heading = nav::normalizeOrZero(heading + offset);
      if (nav::dot(heading, _direction) < kHeadingChange) updateDirection(heading, false);
      move(heading, _speed, false);
    } else if (D <= kSnapDistance) {
      // Lands exactly on the marker and ends the walk, so the next frame returns early.
      motor->transform().setPosition(targetPosition);
      _mode = Mode::none;
    } else if (D < kCoverApproachDistance) {
      // The glide sets the position directly and never calls move, so the stop is reported when
      // gliding begins, not at the snap.
      motor->requestImmediateCoverSearch();
      Transform& body = motor->transform();
      body.setPosition(nav::approach(body.position(), targetPosition, kGlideRate, deltaTime()));
    } else {
      move(dirToTarget, motor->inCover() ? kRunSpeed : kWalkSpeed, false);
    }
  }

  // The hook runs only on a change, once per start or stop, not every frame.
  if (_isMoving != _wasMoving) onMovingStateChange(_isMoving);
  _wasMoving = _isMoving;
}

}  // namespace cp
