/*
 * Checks the small vector helpers of the navigation code against results worked out by hand.
 * Tables drive the segment and normalising tests, while the easing and vector algebra tests spell
 * out their own inputs. The comparisons of vectors go through expectVec, which allows a small
 * absolute error on each axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/nav/Geometry.h"

namespace cp::nav {
namespace {

void expectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SegmentCase {
  const char* name;
  // The expected value is the offset from the point to the segment, not the nearest point itself:
  // from {1, 0, 2} to the x axis it is {0, 0, -2}.
  glm::vec3 point, a, b, expected;
};

class VectorToSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(VectorToSegment, PointsAtTheNearestPointOfTheSegment) {
  const SegmentCase& c = GetParam();
  expectVec(vectorToSegment(c.point, c.a, c.b), c.expected);
}

// The cases cover the inside, both ends and beyond them. With a equal to b there is no direction
// to project on, so the answer is a minus the point: {5, 0, 5} - {1, 2, 3} = {4, -2, 2}.
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorToSegment,
    ::testing::Values(
        SegmentCase{"Interior", {1, 0, 2}, {0, 0, 0}, {4, 0, 0}, {0, 0, -2}},
        SegmentCase{"InteriorOfSlantedSegment", {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}},
        SegmentCase{"InteriorIn3D", {2, 3, 1}, {0, 0, 0}, {4, 0, 0}, {0, -3, -1}},
        SegmentCase{"BeforeA", {-3, 0, 1}, {0, 0, 0}, {4, 0, 0}, {3, 0, -1}},
        SegmentCase{"BeyondB", {7, 1, 0}, {0, 0, 0}, {4, 0, 0}, {-3, -1, 0}},
        SegmentCase{"OnTheSegment", {2, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 0}},
        SegmentCase{"AtEndB", {4, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 0}},
        SegmentCase{"DegenerateGoesToA", {1, 2, 3}, {5, 0, 5}, {5, 0, 5}, {4, -2, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(Approach, StaysPutAtZeroTimeAndArrivesAfterALongTime) {
  const glm::vec3 from{1, 2, 3}, to{-4, 0, 8};
  expectVec(approach(from, to, 6.0f, 0.0f), from);
  expectVec(approach(from, to, 6.0f, 100.0f), to);
  // A negative frame time or rate must not push the value away from the target.
  expectVec(approach(from, to, 6.0f, -1.0f), from);
  expectVec(approach(from, to, -6.0f, 1.0f), from);
}

TEST(Approach, CoversTheExpectedFractionAndIsFrameRateIndependent) {
  const glm::vec3 from{0, 0, 0}, to{10, 0, -10};
  const float dt = 1.0f / 60.0f;
  // The rate acts doubled: exp(-2 * 6 / 60) = exp(-0.2), so one frame covers about 0.18 of the
  // way. Starting from zero lets the result be written as to * fraction.
  const float fraction = 1.0f - std::exp(-2.0f * 6.0f * dt);
  expectVec(approach(from, to, 6.0f, dt), to * fraction);

  // Each half step leaves exp(-0.1) of the distance, and the two multiply to the exp(-0.2) of one
  // full step.
  const glm::vec3 twoHalfSteps = approach(approach(from, to, 6.0f, dt / 2), to, 6.0f, dt / 2);
  expectVec(twoHalfSteps, approach(from, to, 6.0f, dt), 1e-4f);
}

struct NormalizeCase {
  const char* name;
  glm::vec3 input, expected;
};

class NormalizeOrZero : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeOrZero, GivesAUnitVectorOrZero) {
  const NormalizeCase& c = GetParam();
  expectVec(normalizeOrZero(c.input), c.expected);
}

// The limit applies to the length, not to single components: the diagonal measures about 8.7e-6
// and gives zero. A length of exactly 1e-5 still counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeOrZero,
    ::testing::Values(NormalizeCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                      NormalizeCase{"ExactlyAtEpsilon", {1e-5f, 0, 0}, {0, 0, 0}},
                      NormalizeCase{"BelowEpsilonDiagonal", {5e-6f, 5e-6f, 5e-6f}, {0, 0, 0}},
                      NormalizeCase{"JustAboveEpsilon", {0, 0, -1.2e-5f}, {0, 0, -1}},
                      NormalizeCase{"Ordinary", {3, 0, 4}, {0.6f, 0, 0.8f}}),
    [](const auto& info) { return info.param.name; });

TEST(VectorHelpers, FlatDotAndCross) {
  expectVec(flat({1.5f, -7.0f, 2.5f}), {1.5f, 0.0f, 2.5f});
  EXPECT_FLOAT_EQ(dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  // Swapping the arguments flips the sign, so this pair pins the handedness.
  expectVec(cross({1, 0, 0}, {0, 0, 1}), {0, -1, 0});
  expectVec(cross({0, 0, 1}, {1, 0, 0}), {0, 1, 0});
}

}  // namespace
}  // namespace cp::nav
