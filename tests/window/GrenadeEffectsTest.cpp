// How a thrown grenade and its blast are drawn: pure geometry, no window.
#include <gtest/gtest.h>

#include "window/GrenadeBlast.h"
#include "window/GrenadeTrails.h"

namespace cp::window {
namespace {

using Instances = std::vector<Instance>;

constexpr glm::vec3 kEye{0.f, 1.5f, 0.f};
constexpr float kPixel = 0.0015f;  // a 60-degree view over 720 lines

glm::vec3 centre(const Instance& i) { return glm::vec3(i.model[3]); }

TEST(GrenadeTrails, AGrenadeInFlightDrawsABallOnItAndATrailBackAlongItsArc) {
  GrenadeTrails trails;
  const int id = 0;
  glm::vec3 at{0.f, 1.5f, 1.f};
  const glm::vec3 velocity{0.f, 6.f, 12.f};
  double now = 0.0;
  for (int frame = 0; frame < 60; ++frame) {
    trails.begin();
    now = frame / 60.0;
    const auto t = static_cast<float>(now);
    at = glm::vec3(0.f, 1.5f, 1.f) + velocity * t + glm::vec3(0.f, -4.9f * t * t, 0.f);
    trails.track(&id, at, now);
  }
  Instances balls, streaks;
  trails.draw(kEye, kPixel, balls, streaks);
  ASSERT_EQ(balls.size(), 1u) << "13 m away the grenade alone would be a speck";
  EXPECT_LT(glm::length(centre(balls[0]) - at), 1e-4f);
  ASSERT_GE(streaks.size(), 10u);
  for (const auto& s : streaks) {
    EXPECT_LT(centre(s).z, at.z) << "the trail lies behind the grenade";
    EXPECT_LE(s.colour.a, 0.5f) << "and faint";
  }

  // Gone (it blew up): nothing of it the next frame.
  trails.begin();
  balls.clear();
  streaks.clear();
  trails.draw(kEye, kPixel, balls, streaks);
  EXPECT_TRUE(balls.empty());
  EXPECT_TRUE(streaks.empty());
}

TEST(GrenadeTrails, MoreGrenadesThanItsRoomAreDrawnAsFarAsItGoes) {
  GrenadeTrails trails;
  int ids[GrenadeTrails::kTracked + 3];
  for (int frame = 0; frame < 3; ++frame) {
    trails.begin();
    for (int i = 0; i < GrenadeTrails::kTracked + 3; ++i) {
      trails.track(&ids[i], {static_cast<float>(i), 1.f, 20.f + 0.2f * frame}, frame * 0.05);
    }
  }
  Instances balls, streaks;
  trails.draw(kEye, kPixel, balls, streaks);
  EXPECT_EQ(balls.size(), static_cast<std::size_t>(GrenadeTrails::kTracked));
}

TEST(GrenadeBlast, AFireballToTheBlastsReachThenSmokeThatRisesAndGoes) {
  constexpr glm::vec3 kAt{0.f, 0.f, 15.f};
  constexpr float kRadius = 5.f;
  const auto widest = [](const Instances& glows) {
    float most = 0.f;
    for (const auto& g : glows) most = std::max(most, glm::length(glm::vec3(g.model[0])));
    return most;
  };
  Instances streaks, early, late, over;
  GrenadeBlast::collect(kAt, kRadius, 0.05f, 1, streaks, early);
  EXPECT_FALSE(streaks.empty()) << "fragments fly out at once";
  GrenadeBlast::collect(kAt, kRadius, GrenadeBlast::kFireballSeconds * 0.95f, 1, streaks, late);
  EXPECT_NEAR(widest(late), 2.f * kRadius, 0.3f * kRadius);
  EXPECT_LT(widest(early), widest(late));

  Instances smoke;
  GrenadeBlast::collect(kAt, kRadius, GrenadeBlast::kSeconds * 0.8f, 1, streaks, smoke);
  ASSERT_FALSE(smoke.empty());
  for (const auto& puff : smoke) {
    EXPECT_GT(centre(puff).y, kAt.y + 1.f) << "smoke rises";
    EXPECT_LT(puff.colour.r, 0.5f) << "and is dark";
  }
  GrenadeBlast::collect(kAt, kRadius, GrenadeBlast::kSeconds, 1, streaks, over);
  EXPECT_TRUE(over.empty());
}

}  // namespace
}  // namespace cp::window
