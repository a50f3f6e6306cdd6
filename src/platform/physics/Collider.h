#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/ShapeGeometry.h"

namespace cp::physics {

class PhysicsWorld;
class RigidBody;
struct RaycastHit;

// A solid or trigger volume in world space, placed by its object's transform (position,
// rotation and scale) plus a centre offset in the object's local space. While enabled on an
// active object it is registered with its engine's PhysicsWorld, which the queries search.
class Collider : public Component {
 public:
  glm::vec3 center{0.f};  // local offset of the shape's centre
  // Triggers mark volumes (pick-up zones, cover areas) that queries skip unless asked.
  bool isTrigger = false;

  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override = default;

  // The nearest rigid body on this object or an ancestor, the body the collider moves with.
  RigidBody* attachedBody() const;

  // The shape where the transform puts it now.
  WorldShape worldShape() const;
  // The nearest point of the shape to p (p itself when inside), from the current transform.
  glm::vec3 closestPoint(glm::vec3 p) const;
  // Tests this collider alone, from the current transform, whatever its registration.
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  // Whether the world's queries can see it now.
  bool registered() const { return worldIndex_ >= 0; }

  // What its shape is made from besides the transform, compared bit for bit: the world makes a
  // shape again only when this or the transform has changed.
  struct ShapeKey {
    glm::vec3 center{0.f};
    glm::vec3 size{0.f};
    std::int32_t axis = 0;
  };

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // The shape placed by the object's world pose.
  virtual WorldShape buildShape(const Pose& pose) const = 0;
  virtual ShapeKey shapeKey() const = 0;

 private:
  friend class PhysicsWorld;
  Ref<PhysicsWorld> world_;
  std::int32_t worldIndex_ = -1;
};

}  // namespace cp::physics
