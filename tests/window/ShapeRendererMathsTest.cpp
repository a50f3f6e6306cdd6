// The shape renderer's choices that could drop or spoil something in view without a pixel test
// noticing: which sphere or cylinder mesh a shape takes, box matrices and unit meshes the face
// culling can trust, which shapes cast a shadow at all, and how wide a beam looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/engine/Shape.h"
#include "window/InstancedMesh.h"
#include "window/ShapeInstance.h"
#include "window/ShapeRenderer.h"

namespace cp::window {
namespace {

// What one pixel spans at unit distance, in a view 720 lines high. At 60 degrees it is about
// 0.0016 and at 10 degrees about 0.00024, so the zoom shows the same sphere some 6.6 times as
// wide.
float pixelAngle(float fieldOfView) {
  return 2.f * std::tan(glm::radians(fieldOfView) * 0.5f) / 720.f;
}

TEST(ShapeRendererMaths, SpheresTakeACoarserMeshTheSmallerTheyLookOnScreen) {
  using M = ShapeRenderer::Mesh;
  struct Case {
    std::string what;
    glm::vec3 size;
    float distance, fieldOfView;
    M mesh;
  };
  const Case cases[] = {
      {"a head beside the player", glm::vec3(0.25f), 3.f, 60.f, M::kSphere},
      {"a head across the yard, some 16 pixels", glm::vec3(0.25f), 10.f, 60.f, M::kCoarseSphere},
      {"a head across the arena", glm::vec3(0.25f), 20.f, 60.f, M::kCoarserSphere},
      {"a head at the far wall, 3 pixels", glm::vec3(0.25f), 60.f, 60.f, M::kCoarsestSphere},
      {"the same head through the sniper's zoom", glm::vec3(0.25f), 40.f, 10.f, M::kSphere},
      {"a far head through the zoom", glm::vec3(0.25f), 120.f, 10.f, M::kCoarserSphere},
      {"a blast's ball far off, still large", glm::vec3(6.f), 60.f, 60.f, M::kSphere},
      {"a grenade in the hand", glm::vec3(0.12f), 1.5f, 60.f, M::kSphere},
      // Judged by its widest axis: a helmet's dome stretched deep and tall.
      {"a dome narrow across but long", {0.05f, 0.3f, 0.3f}, 10.f, 60.f, M::kCoarseSphere},
      {"a sphere around the eye", glm::vec3(0.5f), 0.2f, 60.f, M::kSphere},
  };
  const glm::vec3 eye(1.f, 2.f, 3.f);
  for (const Case& c : cases) {
    const glm::vec3 at = eye + glm::normalize(glm::vec3(0.3f, -0.2f, 1.f)) * c.distance;
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), at), c.size);
    EXPECT_EQ(ShapeRenderer::sphereOnScreen(model, eye, pixelAngle(c.fieldOfView)), c.mesh)
        << c.what;
  }
}

TEST(ShapeRendererMaths, AShadowTakesItsSpheresMeshButNeverTheFineOne) {
  using M = ShapeRenderer::Mesh;
  const glm::vec3 eye(0.f, 1.7f, 0.f);
  const float pixel = pixelAngle(60.f);
  for (const float distance : {0.5f, 3.f, 10.f, 20.f, 60.f}) {
    const glm::mat4 model = glm::scale(
        glm::translate(glm::mat4(1.f), eye + glm::vec3(0.f, 0.f, distance)), glm::vec3(0.25f));
    const M onScreen = ShapeRenderer::sphereOnScreen(model, eye, pixel);
    EXPECT_EQ(ShapeRenderer::sphereInMap(model, eye, pixel),
              onScreen == M::kSphere ? M::kCoarseSphere : onScreen)
        << distance;
  }
}

// A negative scale on an odd number of axes makes the determinant negative and turns the
// triangles' winding round, so culling would drop the outer faces. On two axes it amounts to a
// half turn and the winding holds. The corrected matrix must have a positive determinant and still
// cover the same box.
TEST(ShapeRendererMaths, AMirroredBoxCoversTheSamePointsWoundOutward) {
  const glm::mat4 placed =
      glm::rotate(glm::translate(glm::mat4(1.f), {4.f, 0.5f, -2.f}), 0.7f, {0.f, 1.f, 0.f});
  struct Case {
    std::string what;
    glm::mat4 model;
  };
  const Case cases[] = {
      {"a plain box", glm::scale(placed, {2.f, 1.f, 3.f})},
      {"mirrored across x", glm::scale(placed, {-2.f, 1.f, 3.f})},
      {"mirrored across y", glm::scale(placed, {2.f, -1.f, 3.f})},
      {"mirrored twice (a half turn)", glm::scale(placed, {-2.f, -1.f, 3.f})},
      {"mirrored three times", glm::scale(placed, {-2.f, -1.f, -3.f})},
  };
  const auto corners = [](const glm::mat4& m) {
    std::array<glm::vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the side on x, y and z: 5 gives (0.5, -0.5, 0.5).
      const glm::vec3 c(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      out[static_cast<std::size_t>(i)] = glm::vec3(m * glm::vec4(c, 1.f));
    }
    return out;
  };
  for (const Case& c : cases) {
    const glm::mat4 fixed = ShapeRenderer::unmirrored(c.model);
    EXPECT_GT(glm::determinant(glm::mat3(fixed)), 0.f) << c.what;
    const auto before = corners(c.model), after = corners(fixed);
    // Corners are matched in any order, since undoing a mirror may change which corner of the unit
    // box lands where.
    for (const glm::vec3& p : before) {
      const bool found = std::any_of(after.begin(), after.end(), [&](const glm::vec3& q) {
        return glm::length(p - q) < 1e-4f;
      });
      EXPECT_TRUE(found) << c.what << ": a corner went missing";
    }
  }
}

// Judged by how wide they are across, not how long: a rifle's barrel beside the player is thin.
TEST(ShapeRendererMaths, CylindersTakeACoarserMeshTheThinnerTheyLookAcross) {
  using M = ShapeRenderer::Mesh;
  struct Case {
    std::string what;
    float across, length, distance, fieldOfView;
    M onScreen, inMap;
  };
  const Case cases[] = {
      {"a thigh beside the player", 0.16f, 0.45f, 2.5f, 60.f, M::kCylinder, M::kCoarseCylinder},
      {"a forearm across the yard", 0.09f, 0.3f, 12.f, 60.f, M::kCoarsestCylinder,
       M::kCoarsestCylinder},
      {"a thigh across the yard", 0.16f, 0.45f, 12.f, 60.f, M::kCoarsestCylinder,
       M::kCoarsestCylinder},
      {"a thigh across the room", 0.16f, 0.45f, 6.f, 60.f, M::kCoarseCylinder, M::kCoarseCylinder},
      {"a barrel two metres off, long but thin", 0.03f, 0.6f, 2.f, 60.f, M::kCoarsestCylinder,
       M::kCoarsestCylinder},
      {"a thigh through the sniper's zoom", 0.16f, 0.45f, 20.f, 10.f, M::kCylinder,
       M::kCoarseCylinder},
      {"a wide tank far off, still large", 3.f, 2.f, 60.f, 60.f, M::kCylinder, M::kCoarseCylinder},
      {"a pillar the eye stands in", 0.4f, 3.f, 0.5f, 60.f, M::kCylinder, M::kCoarseCylinder},
  };
  const glm::vec3 eye(1.f, 1.6f, -3.f);
  for (const Case& c : cases) {
    const glm::vec3 at = eye + glm::normalize(glm::vec3(-0.2f, -0.1f, 1.f)) * c.distance;
    // The unit tube stands from y 0 to 1: moved down to be centred where it is looked at.
    const glm::mat4 model = glm::translate(
        glm::scale(glm::translate(glm::mat4(1.f), at), {c.across, c.length, c.across}),
        {0.f, -0.5f, 0.f});
    const float pixel = pixelAngle(c.fieldOfView);
    EXPECT_EQ(ShapeRenderer::cylinderOnScreen(model, eye, pixel), c.onScreen) << c.what;
    EXPECT_EQ(ShapeRenderer::cylinderInMap(model, eye, pixel), c.inMap) << c.what;
  }
}

// Faces turned from the eye or the light are left out by their winding: every triangle of the
// closed meshes must wind counter-clockwise seen from outside, and its normals point out.
TEST(ShapeRendererMaths, TheClosedUnitMeshesWindOutwardWithOutwardNormals) {
  struct Case {
    std::string what;
    MeshData mesh;
  };
  const Case cases[] = {{"box", MeshData::box()},
                        {"fine sphere", MeshData::sphere(12, 18)},
                        {"coarsest sphere", MeshData::sphere(3, 4)},
                        {"cylinder's tube", MeshData::cylinder(6)}};
  for (const Case& c : cases) {
    const auto& v = c.mesh.vertices;
    const auto at = [&](unsigned i) { return glm::vec3(v[i * 6], v[i * 6 + 1], v[i * 6 + 2]); };
    const auto normal = [&](unsigned i) {
      return glm::vec3(v[i * 6 + 3], v[i * 6 + 4], v[i * 6 + 5]);
    };
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.what;
    ASSERT_FALSE(c.mesh.indices.empty()) << c.what;
    // The tube is open along y: outward is away from its axis.
    const bool tube = c.what == "cylinder's tube";
    for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
      const unsigned a = c.mesh.indices[t], b = c.mesh.indices[t + 1], d = c.mesh.indices[t + 2];
      glm::vec3 centre = (at(a) + at(b) + at(d)) / 3.f;
      if (tube) centre.y = 0.f;
      const glm::vec3 facing = glm::cross(at(b) - at(a), at(d) - at(a));
      ASSERT_GT(glm::length(facing), 1e-6f) << c.what << ": a triangle with no area, " << t / 3;
      EXPECT_GT(glm::dot(facing, centre), 0.f) << c.what << ": triangle " << t / 3 << " winds in";
      for (const unsigned i : {a, b, d}) {
        EXPECT_GT(glm::dot(normal(i), centre), 0.f) << c.what << ": a normal points in";
      }
    }
  }
}

// In a map of 6 cm texels: what is thinner than that on two sides casts no shadow.
TEST(ShapeRendererMaths, OnlyShapesThickerThanATexelOnTwoSidesCastAShadow) {
  constexpr float kTexel = 0.06f;
  struct Case {
    std::string what;
    Shape::Kind kind;
    glm::vec3 size, scale;
    bool casts;
  };
  const Case cases[] = {
      {"a sniper's laser", Shape::Kind::Box, {0.03f, 0.03f, 40.f}, glm::vec3(1.f), false},
      {"a railing's bar", Shape::Kind::Box, {3.f, 0.07f, 0.042f}, glm::vec3(1.f), true},
      {"a wall", Shape::Kind::Box, {10.f, 3.f, 0.3f}, glm::vec3(1.f), true},
      {"a thin sheet still casts", Shape::Kind::Box, {2.f, 0.01f, 2.f}, glm::vec3(1.f), true},
      {"a box made thin by its parent's scale",
       Shape::Kind::Box,
       glm::vec3(1.f),
       {0.02f, -0.02f, 5.f},
       false},
      {"a shot in flight", Shape::Kind::Capsule, {0.03f, 0.12f, 0.f}, glm::vec3(1.f), false},
      {"a soldier", Shape::Kind::Capsule, {0.5f, 1.8f, 0.f}, glm::vec3(1.f), true},
      {"a grenade", Shape::Kind::Sphere, glm::vec3(0.1f), glm::vec3(1.f), true},
      {"a spark", Shape::Kind::Sphere, glm::vec3(0.02f), glm::vec3(1.f), false},
      {"a barrel", Shape::Kind::Cylinder, {0.03f, 0.f, 0.6f}, glm::vec3(1.f), false},
      {"a square plane (no depth given)",
       Shape::Kind::Plane,
       {1.f, 0.f, 0.f},
       glm::vec3(1.f),
       true},
      {"a hidden laser, sized nothing", Shape::Kind::Box, glm::vec3(0.f), glm::vec3(1.f), false},
  };
  for (const Case& c : cases) {
    Shape shape(c.kind, c.size, glm::vec4(1.f));
    const glm::mat4 world = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.f), {3.f, 1.f, 2.f}), 0.6f, {0.f, 1.f, 0.f}),
        c.scale);
    EXPECT_EQ(ShapeRenderer::castsShadow(shape, world, kTexel), c.casts) << c.what;
  }
}

// A sniper's aim runs from 60 m off to the player's head beside the camera: cut into streaks,
// it is nowhere wider on screen than asked (no wedge filling the view) nor much thinner (no
// line breaking up into dots far off), and the streaks join end to end from one end to the
// other. Measured at points along each streak against its width there.
TEST(ShapeRendererMaths, ABeamLooksAboutAsWideNearTheEyeAsFarFromIt) {
  constexpr float kPixels = 2.f;
  const float pixel = pixelAngle(60.f);
  const glm::vec3 eye(0.f, 1.6f, 0.f);
  const struct {
    const char* what;
    glm::vec3 from, to;
  } cases[] = {
      {"a sniper far ahead aiming at the head beside the eye",
       {4.f, 3.f, 60.f},
       {0.4f, 1.6f, 1.2f}},
      {"aimed straight at the eye", {0.f, 1.6f, 80.f}, {0.f, 1.6f, 0.3f}},
      {"passing a centimetre from the eye", {-30.f, 1.61f, 0.f}, {30.f, 1.61f, 0.f}},
      {"all of it far off", {-20.f, 0.f, 200.f}, {20.f, 5.f, 210.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MeshInstance> pieces;
    beam(c.from, c.to, eye, pixel, kPixels, glm::vec4(1.f), pieces);
    ASSERT_FALSE(pieces.empty());
    EXPECT_LT(pieces.size(), 100u);
    glm::vec3 reached = c.from;
    for (const MeshInstance& p : pieces) {
      const float width = glm::length(glm::vec3(p.model[0]));
      const glm::vec3 half = glm::vec3(p.model[2]) * 0.5f;
      const glm::vec3 centre(p.model[3]);
      ASSERT_LT(glm::length(centre - half - reached), 1e-3f) << "a gap or an overlap";
      reached = centre + half;
      for (const float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        const glm::vec3 at = centre - half + 2.f * half * t;
        const float onScreen = width / (glm::length(at - eye) * pixel);
        EXPECT_LE(onScreen, kPixels * 1.001f);
        EXPECT_GE(onScreen, kPixels / 3.f);
      }
    }
    EXPECT_LT(glm::length(reached - c.to), 1e-3f);
  }
}

// A line thousands of kilometres long passing a centimetre from the eye: near the eye a
// centimetre is lost in the float of how far along it is. The cutting stops there rather than
// spinning on the same point for ever.
TEST(ShapeRendererMaths, ABeamTooLongForItsFloatsStillEnds) {
  std::vector<MeshInstance> pieces;
  beam({-2e6f, 1.61f, 0.f}, {2e6f, 1.61f, 0.f}, {0.f, 1.6f, 0.f}, pixelAngle(60.f), 2.f,
       glm::vec4(1.f), pieces);
  EXPECT_FALSE(pieces.empty());
  EXPECT_LT(pieces.size(), 200u);
}

}  // namespace
}  // namespace cp::window
