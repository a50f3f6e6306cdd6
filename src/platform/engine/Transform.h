#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace cp {

class GameObject;

enum class Space { Self, World };

// Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
glm::quat eulerToQuat(glm::vec3 degrees);
glm::vec3 quatToEuler(glm::quat q);

// Position, rotation and scale of an object relative to its parent, with the world pose derived
// through the parent chain. Forward is +z, up +y, right +x.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Transform* parent() const { return parent_; }
  // Re-parents this transform (nullptr: the scene root). With worldPositionStays the world pose
  // is kept and the local pose recomputed; otherwise the local pose is kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  Transform* findChild(std::string_view name) const;
  int siblingIndex() const;
  bool isChildOf(const Transform& ancestor) const;
  Transform& root();

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  void setLocalScale(glm::vec3 s) {
    localScale_ = s;
    moved();
  }
  void setLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = eulerToQuat(degrees);
    moved();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setPosition(glm::vec3 world);
  void setRotation(glm::quat world);
  void setEulerAngles(glm::vec3 degrees) { setRotation(eulerToQuat(degrees)); }
  void setPositionAndRotation(glm::vec3 p, glm::quat q) {
    setPosition(p);
    setRotation(q);
  }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  // Position, rotation, then scale: this transform's place in its parent.
  glm::mat4 localMatrix() const;
  // This transform's place in the space of `ancestor` (which it must be under, or the world's
  // when it is not): a part's place in its character, whatever moves the character.
  glm::mat4 matrixIn(const Transform& ancestor) const;
  // Kept from one call to the next until this transform or an ancestor moves.
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  glm::vec3 transformDirection(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 inverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
  }

  void translate(glm::vec3 delta, Space space = Space::Self);
  void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  void rotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  // Turns the forward axis at a world point, with up as the hint for the up axis.
  void lookAt(glm::vec3 worldPoint, glm::vec3 worldUp = glm::vec3(0, 1, 0));

  // A count that changes whenever an object or component is added to or taken from the tree
  // under this transform (its own object included), or one of them is renamed or re-parented:
  // what a cache of lookups in the tree holds, to know when to look again.
  std::uint64_t treeVersion() const { return treeVersion_; }

  // A count that grows each time this transform's own place (local pose or parent) changes: a
  // cache of something derived from the pose holds the value it was made at.
  std::uint64_t movedAt() const { return movedAt_; }
  // Whether this transform or an ancestor has moved since the stamp `at` (a movedAt value).
  bool movedSince(std::uint64_t at) const {
    for (const Transform* t = this; t; t = t->parent_) {
      if (t->movedAt_ > at) return true;
    }
    return false;
  }

 private:
  friend class Engine;
  friend class GameObject;
  // The local pose or the parent changed: this and every descendant's world matrix go stale.
  void moved();
  void staleWorld() const;
  // Something in the tree under this transform changed: this and its ancestors' versions move.
  void treeChanged();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  std::uint64_t movedAt_ = 0;
  std::uint64_t treeVersion_ = 0;
  // Stale world implies stale descendants, so marking stops at the first one already stale.
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  mutable glm::mat4 world_{1.f};
  mutable glm::mat4 worldInverse_{1.f};
  // The world position and rotation as last composed, with the latest movedAt of the chain
  // then: still right while nothing on the chain has moved since.
  mutable glm::vec3 position_{0.f};
  mutable glm::quat rotation_{1.f, 0.f, 0.f, 0.f};
  mutable std::uint64_t positionAt_ = 0;
  mutable std::uint64_t rotationAt_ = 0;
  mutable bool positionMade_ = false;
  mutable bool rotationMade_ = false;
};

}  // namespace cp
