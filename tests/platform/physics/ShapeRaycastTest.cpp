/*
 * Checks rays against shapes in two stages. A table of cases feeds raycastShape directly with
 * boxes, spheres and capsules in world space, so the geometry is tested without an engine. The
 * last test then builds a moved, scaled and rotated hierarchy and checks that colliders turn their
 * local sizes into the right world shape. For all three kinds of shape, a ray that starts inside
 * is expected to miss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/physics/RaycastHit.h"

namespace cp::physics {
namespace {

// One row of the table: a shape, a ray and the expected result. For a miss, distance and normal
// are filler and are not compared.
struct ShapeCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and use only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // WorldShape::box takes half extents: {1, 1, 1} at z = 5 has its near face at z = 4.
  // BoxCollider, used in the last test, takes full edge lengths instead.
  WorldShape shape;
  glm::vec3 origin;
  glm::vec3 direction;  // unit
  bool hits;
  // Measured from origin to the point of entry. It is a length in world units because direction is
  // a unit vector.
  float distance;
  glm::vec3 normal;
};

// The box's own axes expressed in world space, one per row. These leave the box unrotated.
const glm::vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// The unit box turned 45 degrees about y: an edge points at -z, faces either side of it.
const float kS = std::sqrt(0.5f);
// Has to stay below kS, since globals in one source file are initialised from top to bottom. The
// rows are unit length and perpendicular. With half extents of 1 the edge is sqrt(2) from the
// centre, so for a box at z = 5 it lies at about z = 3.59.
const glm::vec3 kTurned[3] = {{kS, 0, -kS}, {0, 1, 0}, {kS, 0, kS}};

class ShapeRaycast : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRaycast, EntryDistanceAndNormal) {
  const ShapeCase& c = GetParam();
  float distance = -1.f;
  glm::vec3 normal(0.f);
  const bool hit = raycastShape(c.shape, c.origin, c.direction, 100.f, distance, normal);
  // Stops the test on a mismatch, so the comparisons below do not run on values from a ray that
  // missed.
  ASSERT_EQ(hit, c.hits);
  // What raycastShape leaves in distance and normal after a miss is not tested.
  if (!c.hits) return;
  EXPECT_NEAR(distance, c.distance, 1e-4f);
  EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
  EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
  EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRaycast,
    ::testing::Values(ShapeCase{"box_face",
                                WorldShape::box({0, 0, 5}, kAxes, {1, 1, 1}),
                                {0, 0, 0},
                                {0, 0, 1},
                                true,
                                4.f,
                                {0, 0, -1}},
                      ShapeCase{"box_from_above",
                                WorldShape::box({0, 0, 0}, kAxes, {2, 0.5f, 2}),
                                {0, 3, 0},
                                {0, -1, 0},
                                true,
                                2.5f,
                                {0, 1, 0}},
                      ShapeCase{"box_passes_beside",
                                WorldShape::box({0, 0, 5}, kAxes, {1, 1, 1}),
                                {1.01f, 0, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"box_turned_face",
                                WorldShape::box({0, 0, 5}, kTurned, {1, 1, 1}),
                                {0.1f, 0, 0},
                                {0, 0, 1},
                                true,
                                5.1f - std::sqrt(2.f),
                                {kS, 0, -kS}},
                      ShapeCase{"box_behind",
                                WorldShape::box({0, 0, -5}, kAxes, {1, 1, 1}),
                                {0, 0, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"box_start_inside",
                                WorldShape::box({0, 0, 0}, kAxes, {1, 1, 1}),
                                {0, 0, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"sphere_front",
                                WorldShape::sphere({0, 0, 10}, 2.f),
                                {0, 0, 0},
                                {0, 0, 1},
                                true,
                                8.f,
                                {0, 0, -1}},
                      ShapeCase{"sphere_graze_miss",
                                WorldShape::sphere({0, 2.01f, 10}, 2.f),
                                {0, 0, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"sphere_start_inside",
                                WorldShape::sphere({0, 0, 0}, 2.f),
                                {0, 0, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"capsule_side",
                                WorldShape::capsule({0, 0, 5}, {0, 2, 5}, 0.5f),
                                {0, 1, 0},
                                {0, 0, 1},
                                true,
                                4.5f,
                                {0, 0, -1}},
                      ShapeCase{"capsule_top_cap",
                                WorldShape::capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
                                {0, 10, 0},
                                {0, -1, 0},
                                true,
                                7.5f,
                                {0, 1, 0}},
                      ShapeCase{"capsule_over_top",
                                WorldShape::capsule({0, 0, 5}, {0, 2, 5}, 0.5f),
                                {0, 2.6f, 0},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}},
                      ShapeCase{"capsule_lower_cap_edge",
                                WorldShape::capsule({0, 0, 5}, {0, 2, 5}, 0.5f),
                                {0, -0.3f, 0},
                                {0, 0, 1},
                                true,
                                5.f - 0.4f,
                                {0, -0.6f, -0.8f}},
                      ShapeCase{"capsule_start_inside",
                                WorldShape::capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
                                {0, 1, 0.2f},
                                {0, 0, 1},
                                false,
                                0.f,
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sphere's near side is at 10 - 1 = 9, so the two limits fall 0.01 short of it and 0.01 past
// it.
TEST(ShapeRaycast, MaxDistanceCutsTheRay) {
  const WorldShape s = WorldShape::sphere({0, 0, 10}, 1.f);
  float d = 0.f;
  glm::vec3 n(0.f);
  EXPECT_FALSE(raycastShape(s, {0, 0, 0}, {0, 0, 1}, 8.99f, d, n));
  EXPECT_TRUE(raycastShape(s, {0, 0, 0}, {0, 0, 1}, 9.01f, d, n));
}

TEST(ColliderShape, TransformRotationScaleAndCentreReachTheShape) {
  Engine engine;
  GameObject& parent = engine.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  // The parent's scale also stretches the child's local offset: 1 along z becomes 2.
  parent.transform().setLocalScale({2, 2, 2});
  GameObject& child = engine.createObject("child", &parent.transform());
  child.transform().setLocalPosition({0, 0, 1});  // world (10, 0, 2)
  child.transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  auto& box = child.addComponent<BoxCollider>(glm::vec3(1, 1, 3), glm::vec3(0, 0, 0.5f));

  // Local z now points along world +x; the centre offset of 0.5 becomes 1 unit along +x after
  // the scale of 2, and the 3-long side spans 6 units along x.
  const WorldShape s = box.worldShape();
  // The parent's x of 10 plus the scaled and turned centre offset of 1.
  EXPECT_NEAR(s.center.x, 11.f, 1e-4f);
  EXPECT_NEAR(s.center.z, 2.f, 1e-4f);
  RaycastHit hit;
  // Asks the collider itself rather than the world. The ray runs along z = 2, through the middle
  // of the box, and enters at its near end, x = 11 - 3.
  ASSERT_TRUE(box.raycast(Ray{{0, 0, 2}, {1, 0, 0}}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 8.f, 1e-3f);  // 11 - 3
  EXPECT_NEAR(hit.point.x, 8.f, 1e-3f);

  // Shares the child's transform with the box. The two overlap, but each is questioned directly,
  // so neither hides the other.
  auto& capsule = child.addComponent<CapsuleCollider>(0.25f, 2.f);
  capsule.axis = CapsuleCollider::Axis::Z;  // lies along world x: 4 long, radius 0.5
  const WorldShape c = capsule.worldShape();
  // The height of 2 includes both caps. Scaled it is 4, and taking off a radius of 0.5 at each end
  // leaves 3 between the end points.
  EXPECT_NEAR(glm::length(c.b - c.a), 3.f, 1e-4f);
  EXPECT_NEAR(c.radius, 0.5f, 1e-4f);

  auto& sphere = child.addComponent<SphereCollider>(0.5f);
  // A radius of 0.5 under a scale of 2.
  EXPECT_NEAR(sphere.worldShape().radius, 1.f, 1e-4f);
  // The sphere is centred on the child at (10, 0, 2). The query point lies straight along +z from
  // there, so the closest point is one radius away, at z = 3.
  EXPECT_NEAR(glm::length(sphere.closestPoint({10, 0, 10}) - glm::vec3(10, 0, 3)), 0.f, 1e-4f);
}

}  // namespace
}  // namespace cp::physics
