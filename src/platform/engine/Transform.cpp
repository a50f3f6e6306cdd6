/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters that take world
 * values convert them into the parent's space, store the local pose and call moved(), which stamps
 * this node from a clock on the engine and marks the matrices below it stale. Readers then rebuild
 * lazily: matrices go by the stale flags, while position and rotation compare their cached stamp
 * with the stamps up the chain. Code that writes a local field directly must therefore call
 * moved() afterwards, or old world values stay in use.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp {

glm::quat eulerToQuat(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 quatToEuler(glm::quat q) {
  // Inverse of eulerToQuat (yaw-pitch-roll about y, x, z), angles in 0..360.
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[2][1] is row 1 of column 2 = -sin(x).
  const float sx = -m[2][1];
  float x, y, z;
  // Near straight up or down, yaw and roll turn about the same axis and can't be told apart, so
  // the other branch gives the whole turn to yaw: pitch 90, yaw 30, roll 10 comes back as 90, 20,
  // 0.
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  // fmod keeps the sign, so -30 needs the extra turn to become 330.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    return deg < 0 ? deg + 360.f : deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;  // a cycle would hang every walk up the tree
  }
  // Read before the links change, while the chain still describes the old place.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  Engine& engine = owner_->engine();
  // Bumps the old ancestors while they are still linked; the call after relinking covers this
  // transform and the new ones.
  if (parent_) parent_->treeChanged();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    engine.removeRoot(*owner_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    engine.addRoot(*owner_);
  }
  treeChanged();
  // A new parent may carry an older stamp than the cached pose, so this transform needs a fresh
  // one for itself and its descendants to recompose.
  moved();
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    // World scale 2 under a parent of scale 4 becomes local scale 0.5.
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
    localScale_ = worldScale / parentScale;
    moved();
  }
  engine.onActiveChanged(*owner_);
}

// Looks at direct children only; the first match in child order wins.
Transform* Transform::findChild(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_->name() == name) return c;
  }
  return nullptr;
}

// Roots all report 0, whatever their place in the engine's list.
int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

glm::mat4 Transform::localMatrix() const {
  return glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
         glm::scale(glm::mat4(1.f), localScale_);
}

// The ancestor's own matrix is left out. The walk starts at the parent, so passing this transform
// itself yields its world matrix.
glm::mat4 Transform::matrixIn(const Transform& ancestor) const {
  glm::mat4 m = localMatrix();
  for (const Transform* t = parent_; t && t != &ancestor; t = t->parent_) m = t->localMatrix() * m;
  return m;
}

void Transform::treeChanged() {
  for (Transform* t = this; t; t = t->parent_) ++t->treeVersion_;
}

void Transform::moved() {
  movedAt_ = ++owner_->engine().poseClock_;
  staleWorld();
}

// Stopping early relies on localToWorldMatrix() refreshing the parent before clearing its own
// flag, so nothing fresh sits below a stale node.
void Transform::staleWorld() const {
  if (worldStale_) return;
  worldStale_ = true;
  inverseStale_ = true;
  for (const Transform* child : children_) child->staleWorld();
}

glm::mat4 Transform::localToWorldMatrix() const {
  if (worldStale_) {
    // The parent's first: a fresh matrix here needs a fresh one above it.
    const glm::mat4 local = localMatrix();
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldStale_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  if (inverseStale_ || worldStale_) {
    worldInverse_ = glm::inverse(localToWorldMatrix());
    inverseStale_ = false;
  }
  return worldInverse_;
}

glm::vec3 Transform::position() const {
  // Stamps start at 0, so they can't show that nothing was composed yet; positionMade_ does.
  if (positionMade_ && !movedSince(positionAt_)) return position_;
  // Compose translation, rotation and scale up the chain instead of multiplying 4x4 matrices:
  // characters ask for positions many times a frame.
  glm::vec3 p = localPosition_;
  std::uint64_t at = movedAt_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    // The newest stamp on the chain dates the result: with stamps 3 here and 9 on the parent it is
    // 9, and a later move of either exceeds that.
    at = std::max(at, t->movedAt_);
  }
  position_ = p;
  positionAt_ = at;
  positionMade_ = true;
  return p;
}

glm::quat Transform::rotation() const {
  if (rotationMade_ && !movedSince(rotationAt_)) return rotation_;
  glm::quat q = localRotation_;
  std::uint64_t at = movedAt_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    q = t->localRotation_ * q;
    at = std::max(at, t->movedAt_);
  }
  rotation_ = q;
  rotationAt_ = at;
  rotationMade_ = true;
  return q;
}

// Multiplies per axis and ignores rotation, so skew from a rotated child under an uneven scale is
// not represented.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(glm::vec3 world) {
  localPosition_ =
      parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.f)) : world;
  moved();
}

void Transform::setRotation(glm::quat world) {
  // Undoes the parent's turn first: world yaw 90 under a parent at yaw 30 stores 60. Normalizing
  // stops rounding errors from building up over repeated turns.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  moved();
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

void Transform::translate(glm::vec3 delta, Space space) {
  // Self turns the delta but doesn't scale it, so its length stays in world units.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
  const glm::quat q = eulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    localRotation_ = glm::normalize(localRotation_ * q);
    moved();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
  // The axis may have any length except zero, which can't be normalized.
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    moved();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // A quarter turn about y around the origin takes (0, 0, 1) to (1, 0, 0); the rotation then
  // follows by the same turn.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
  const glm::vec3 dir = worldPoint - position();
  // A target at this very position gives no direction, so the rotation is left alone.
  if (glm::length(dir) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // An up hint parallel to the view direction fixes no roll. Looking straight up with the default
  // hint therefore falls back to +z.
  if (glm::length(glm::cross(f, up)) < 1e-6f)
    up = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  setRotation(glm::quatLookAtLH(f, up));
}

}  // namespace cp
