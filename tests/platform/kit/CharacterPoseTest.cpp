#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/kit/CharacterPose.h"

namespace cp::kit {
namespace {

glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.f)); }

TEST(CharacterPoseTest, CrouchSinksTheHeadAndSquashesTheBodyToTheSameLine) {
  constexpr float kHead = 1.66f;
  EXPECT_FLOAT_EQ(CharacterPose::drop(0.f, kHead), 0.f);
  const float full = CharacterPose::drop(1.f, kHead);
  EXPECT_NEAR(kHead - full, kHead * CharacterPose::kCrouchHeight, 1e-5f);
  EXPECT_FLOAT_EQ(CharacterPose::drop(2.f, kHead), full);  // clamped
  // The body's top comes down exactly as far as the parts above it, so the head stays on it.
  const glm::vec3 top = apply(CharacterPose::body(1.f, kHead, 0.f, 0.26f), {0.f, kHead, 0.f});
  EXPECT_NEAR(top.y, kHead - full, 1e-5f);
  // A part placed off to the side and turned keeps its offset and sinks straight down.
  const glm::mat4 local = glm::rotate(glm::translate(glm::mat4(1.f), {0.3f, 1.2f, 0.2f}),
                                      glm::radians(40.f), glm::vec3(0, 1, 0));
  const glm::mat4 drawn = local * CharacterPose::part(local, 1.f, kHead, 0.f, 0.26f);
  const glm::vec3 at = apply(drawn, {0.f, 0.f, 0.5f});
  const glm::vec3 was = apply(local, {0.f, 0.f, 0.5f});
  EXPECT_NEAR(at.x, was.x, 1e-5f);
  EXPECT_NEAR(at.y, was.y - full, 1e-5f);
  EXPECT_NEAR(at.z, was.z, 1e-5f);
}

TEST(CharacterPoseTest, AFallingBodyTopplesBackwardsAndLiesOnTheFloor) {
  struct Case {
    float t, degrees;
  };
  for (const Case c :
       {Case{-1.f, 0.f}, Case{0.f, 0.f}, Case{CharacterPose::kFallSeconds * 0.5f, 22.5f},
        Case{CharacterPose::kFallSeconds, 90.f},
        Case{CharacterPose::kFallSeconds + CharacterPose::kSettleSeconds, 90.f},
        Case{10.f, 90.f}}) {
    EXPECT_NEAR(CharacterPose::fallDegrees(c.t), c.degrees, 1e-4f) << "t " << c.t;
  }
  // It meets the ground, rocks back a little off it and settles, never past lying flat.
  const float rocked = CharacterPose::fallDegrees(CharacterPose::kFallSeconds +
                                                  CharacterPose::kSettleSeconds * 0.5f);
  EXPECT_LT(rocked, 90.f - CharacterPose::kSettleDegrees * 0.5f);
  for (float t = 0.f; t < 2.f; t += 0.01f) {
    EXPECT_GE(CharacterPose::fallDegrees(t), 0.f);
    EXPECT_LE(CharacterPose::fallDegrees(t), 90.f) << "t " << t;
  }
  // Down: the head that stood 1.66 up lies behind the feet at the back's height.
  const glm::vec3 head = apply(CharacterPose::fallMatrix(90.f, 0.26f), {0.f, 1.66f, 0.f});
  EXPECT_NEAR(head.y, 0.26f, 1e-5f);
  EXPECT_NEAR(head.z, -1.66f, 1e-5f);
  EXPECT_NEAR(head.x, 0.f, 1e-5f);
}

TEST(CharacterPoseTest, EaseAndFlashStayInTheirRanges) {
  EXPECT_FLOAT_EQ(CharacterPose::ease(0.f, 1.f, 7.f, 0.1f), 0.7f);
  EXPECT_FLOAT_EQ(CharacterPose::ease(0.9f, 1.f, 7.f, 0.1f), 1.f);
  EXPECT_FLOAT_EQ(CharacterPose::ease(1.f, 0.f, 7.f, 0.1f), 0.3f);
  EXPECT_FLOAT_EQ(CharacterPose::ease(0.5f, 1.f, 7.f, 0.f), 0.5f);  // paused
  EXPECT_FLOAT_EQ(CharacterPose::flash(0.f), CharacterPose::kFlashMost);
  EXPECT_GT(CharacterPose::flash(CharacterPose::kFlashSeconds * 0.5f), 0.f);
  EXPECT_FLOAT_EQ(CharacterPose::flash(CharacterPose::kFlashSeconds), 0.f);
  EXPECT_FLOAT_EQ(CharacterPose::flash(-1e9f), 0.f);  // never hit
}

using M = FigureModel;
using Stance = CharacterPose::Stance;

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// The inside angle at the knee, and whether it bends forwards (the shin behind the thigh's
// line, as a knee goes), for one leg's hip, knee and ankle.
struct Knee {
  float bend;  // degrees from straight
  bool forwards;
};
Knee kneeOf(const std::array<glm::vec3, 3>& leg) {
  const glm::vec3 thigh = glm::normalize(leg[1] - leg[0]);
  const glm::vec3 shin = glm::normalize(leg[2] - leg[1]);
  const float bend = glm::degrees(std::acos(std::clamp(glm::dot(thigh, shin), -1.f, 1.f)));
  // Knee ahead: the thigh runs down and forwards, the shin down and back from it.
  const float turn = thigh.z * shin.y - thigh.y * shin.z;
  return {bend, bend < 0.5f || turn < 0.f};
}

TEST(CharacterPoseTest, StandingStillEveryBoneIsAtRestAndTheFeetOnTheGround) {
  for (const glm::mat4& bone : CharacterPose::bones(Stance{})) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(bone[c][r], c == r ? 1.f : 0.f, 1e-5f);
    }
  }
  for (int side : {0, 1}) {
    const auto leg = CharacterPose::leg(Stance{}, side);
    EXPECT_NEAR(leg[2].y, M::kAnkleHeight, 1e-5f);
    EXPECT_NEAR(leg[1].y, M::kKneeHeight, 1e-4f);
  }
}

// Whatever the pace, the run cycle keeps its bones whole: each leg as long as it is, the knee
// bending forwards and no further than a knee goes, no foot through the floor, one foot down
// at every moment, and nothing that is not a number.
TEST(CharacterPoseTest, TheRunCycleKeepsTheLegsWholeAndAFootOnTheGround) {
  for (const float speed : {0.f, 0.5f, 1.6f, 3.5f, 6.f, 40.f}) {
    const float stride = CharacterPose::strideFor(speed);
    for (float phase = 0.f; phase < 1.f; phase += 0.05f) {
      Stance st;
      st.stride = stride;
      st.phase = phase;
      st.sink = CharacterPose::runDrop(stride);
      st.lean = CharacterPose::kMostLean;
      SCOPED_TRACE("speed " + std::to_string(speed) + " phase " + std::to_string(phase));
      for (const glm::mat4& bone : CharacterPose::bones(st)) EXPECT_TRUE(finite(bone));
      int planted = 0;
      for (int side : {0, 1}) {
        const auto leg = CharacterPose::leg(st, side);
        EXPECT_NEAR(glm::distance(leg[0], leg[1]), M::kThighLength, 1e-3f);
        EXPECT_NEAR(glm::distance(leg[1], leg[2]), M::kShinLength, 1e-3f);
        const Knee knee = kneeOf(leg);
        EXPECT_TRUE(knee.forwards) << "side " << side;
        EXPECT_LE(knee.bend, CharacterPose::kMostKneeBend);
        EXPECT_GE(leg[2].y, M::kAnkleHeight - 1e-4f);
        planted += std::abs(leg[2].y - M::kAnkleHeight) < 1e-3f ? 1 : 0;
      }
      EXPECT_GE(planted, 1);
    }
  }
}

TEST(CharacterPoseTest, TheStrideAndTheCadenceGrowWithTheSpeed) {
  EXPECT_FLOAT_EQ(CharacterPose::strideFor(0.f), 0.f);
  EXPECT_FLOAT_EQ(CharacterPose::cyclesPerSecond(0.f), 0.f);
  EXPECT_FLOAT_EQ(CharacterPose::runDrop(0.f), 0.f);
  float stride = 0.f, cycles = 0.f;
  for (const float speed : {1.6f, 3.5f, 4.5f}) {
    EXPECT_GT(CharacterPose::strideFor(speed), stride) << speed;
    EXPECT_GT(CharacterPose::cyclesPerSecond(speed), cycles) << speed;
    stride = CharacterPose::strideFor(speed);
    cycles = CharacterPose::cyclesPerSecond(speed);
  }
  EXPECT_FLOAT_EQ(CharacterPose::strideFor(100.f), CharacterPose::kMostStride);
  EXPECT_FLOAT_EQ(CharacterPose::strideFor(-3.f), 0.f);  // a motor's backwards is still a run
  // The feet reach as far ahead as the stride says, the left half a cycle from the right.
  Stance st;
  st.stride = CharacterPose::strideFor(3.5f);
  st.sink = CharacterPose::runDrop(st.stride);
  st.phase = 0.25f;
  EXPECT_NEAR(CharacterPose::leg(st, 0)[2].z, st.stride, 1e-4f);
  EXPECT_NEAR(CharacterPose::leg(st, 1)[2].z, -st.stride, 1e-4f);
}

TEST(CharacterPoseTest, ACrouchFoldsTheLegsWithTheFeetStillDown) {
  for (const float sink : {CharacterPose::drop(1.f, 1.66f), 0.83f, 2.f}) {
    Stance st;
    st.crouch = 1.f;
    st.sink = sink;
    SCOPED_TRACE("sink " + std::to_string(sink));
    for (const glm::mat4& bone : CharacterPose::bones(st)) EXPECT_TRUE(finite(bone));
    for (int side : {0, 1}) {
      const auto leg = CharacterPose::leg(st, side);
      EXPECT_NEAR(leg[2].y, M::kAnkleHeight, 1e-4f);
      EXPECT_NEAR(leg[0].y, M::kHipHeight - std::min(sink, CharacterPose::kMostHipDrop), 1e-4f);
      const Knee knee = kneeOf(leg);
      EXPECT_TRUE(knee.forwards);
      EXPECT_GT(knee.bend, 60.f);
      EXPECT_LE(knee.bend, CharacterPose::kMostKneeBend);
    }
    // The upper body comes down the whole way, the head with it.
    const glm::vec3 head =
        apply(CharacterPose::bones(st)[static_cast<std::size_t>(M::Bone::head)], {0, 1.66f, 0});
    EXPECT_NEAR(head.y, 1.66f - sink, 1e-4f);
  }
}

TEST(CharacterPoseTest, AHitRocksTheBodyBackAndItComesUpAgain) {
  EXPECT_FLOAT_EQ(CharacterPose::flinchDegrees(-1e9f), 0.f);  // never hit
  EXPECT_FLOAT_EQ(CharacterPose::flinchDegrees(CharacterPose::kFlinchSeconds), 0.f);
  float most = 0.f;
  for (float t = 0.01f; t < CharacterPose::kFlinchSeconds; t += 0.01f) {
    const float d = CharacterPose::flinchDegrees(t);
    EXPECT_GT(d, 0.f) << t;
    most = std::max(most, d);
  }
  EXPECT_NEAR(most, CharacterPose::kFlinchDegrees, 0.2f);
  // Leaning back, the head goes back and the hips stay where they are.
  Stance st;
  st.lean = -CharacterPose::kFlinchDegrees;
  const auto b = CharacterPose::bones(st);
  EXPECT_LT(apply(b[static_cast<std::size_t>(M::Bone::head)], {0, 1.66f, 0}).z, -0.05f);
  EXPECT_NEAR(apply(b[static_cast<std::size_t>(M::Bone::hips)], {0, 0.93f, 0}).z, 0.f, 1e-5f);
}

}  // namespace
}  // namespace cp::kit
