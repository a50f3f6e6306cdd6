// The shape renderer's choices that could drop or spoil something in view without a pixel test
// noticing: which sphere mesh a sphere takes, and box matrices the face culling can trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "window/ShapeRenderer.h"

namespace cp::window {
namespace {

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
      const glm::vec3 c(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      out[static_cast<std::size_t>(i)] = glm::vec3(m * glm::vec4(c, 1.f));
    }
    return out;
  };
  for (const Case& c : cases) {
    const glm::mat4 fixed = ShapeRenderer::unmirrored(c.model);
    EXPECT_GT(glm::determinant(glm::mat3(fixed)), 0.f) << c.what;
    const auto before = corners(c.model), after = corners(fixed);
    for (const glm::vec3& p : before) {
      const bool found = std::any_of(after.begin(), after.end(), [&](const glm::vec3& q) {
        return glm::length(p - q) < 1e-4f;
      });
      EXPECT_TRUE(found) << c.what << ": a corner went missing";
    }
  }
}

}  // namespace
}  // namespace cp::window
