// Where an off-screen enemy's arrow sits: pure maths, no window.
#include <gtest/gtest.h>

#include <cmath>

#include "window/EdgeArrows.h"

namespace cp::window {
namespace {

constexpr glm::vec2 kView(1000.f, 500.f);
constexpr float kMargin = 20.f;
const float kTanHalf = std::tan(glm::radians(30.f));
constexpr float kAspect = 2.f;

TEST(EdgeArrows, APointInViewGetsNoArrow) {
  EXPECT_FALSE(EdgeArrows::place({0.f, 0.f, 10.f}, kTanHalf, kAspect, kView, kMargin));
  EXPECT_FALSE(EdgeArrows::place({5.f, -2.f, 10.f}, kTanHalf, kAspect, kView, kMargin));
}

TEST(EdgeArrows, AnOffScreenPointIsClampedToTheEdgeOnItsSide) {
  struct Case {
    glm::vec3 local;
    glm::vec2 at;
    glm::vec2 pointing;
  };
  const float far = 1000.f;
  const Case cases[] = {
      {{far, 0.f, 10.f}, {980.f, 250.f}, {1.f, 0.f}},    // right, ahead
      {{-far, 0.f, 10.f}, {20.f, 250.f}, {-1.f, 0.f}},   // left
      {{0.f, far, 10.f}, {500.f, 20.f}, {0.f, -1.f}},    // above: up is y down on screen
      {{0.f, -far, -10.f}, {500.f, 480.f}, {0.f, 1.f}},  // below, behind
      {{far, 0.f, -10.f}, {980.f, 250.f}, {1.f, 0.f}},   // behind on the right stays right
      {{0.f, 0.f, -10.f}, {500.f, 480.f}, {0.f, 1.f}},   // straight behind: at the bottom
  };
  for (const Case& c : cases) {
    const auto arrow = EdgeArrows::place(c.local, kTanHalf, kAspect, kView, kMargin);
    ASSERT_TRUE(arrow) << c.local.x << "," << c.local.y << "," << c.local.z;
    EXPECT_NEAR(arrow->at.x, c.at.x, 0.5f) << c.local.x << "," << c.local.y << "," << c.local.z;
    EXPECT_NEAR(arrow->at.y, c.at.y, 0.5f) << c.local.x << "," << c.local.y << "," << c.local.z;
    EXPECT_NEAR(arrow->pointing.x, c.pointing.x, 1e-3f);
    EXPECT_NEAR(arrow->pointing.y, c.pointing.y, 1e-3f);
  }
}

TEST(EdgeArrows, ADiagonalPointStaysInsideTheMarginOnTheLineToIt) {
  // Up and to the right, far out: on the top edge (the view is wide), on the line from the
  // centre towards it.
  const auto arrow = EdgeArrows::place({40.f, 40.f, 10.f}, kTanHalf, kAspect, kView, kMargin);
  ASSERT_TRUE(arrow);
  EXPECT_NEAR(arrow->at.y, kMargin, 0.5f);
  EXPECT_GE(arrow->at.x, kMargin);
  EXPECT_LE(arrow->at.x, kView.x - kMargin);
  const glm::vec2 fromCentre = glm::normalize(arrow->at - kView * 0.5f);
  EXPECT_NEAR(glm::dot(fromCentre, arrow->pointing), 1.f, 1e-4f);
}

}  // namespace
}  // namespace cp::window
