#include <gtest/gtest.h>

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
        Case{CharacterPose::kFallSeconds, 90.f}, Case{10.f, 90.f}}) {
    EXPECT_NEAR(CharacterPose::fallDegrees(c.t), c.degrees, 1e-4f) << "t " << c.t;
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

}  // namespace
}  // namespace cp::kit
