// How a thrown grenade and its blast are drawn: pure geometry, no window.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "window/GrenadeBlast.h"
#include "window/GrenadeTrails.h"

namespace cp::window {
namespace {

using Instances = std::vector<Instance>;

constexpr glm::vec3 kEye{0.f, 1.5f, 0.f};
constexpr float kPixel = 0.0015f;  // a 60-degree view over 720 lines

// The fourth column of a model matrix is its translation, so this is the point where the instance
// stands in the world.
glm::vec3 centre(const Instance& i) { return glm::vec3(i.model[3]); }

TEST(GrenadeTrails, AGrenadeInFlightDrawsABallOnItAndATrailBackAlongItsArc) {
  GrenadeTrails trails;
  const int id = 0;
  glm::vec3 at{0.f, 1.5f, 1.f};
  const glm::vec3 velocity{0.f, 6.f, 12.f};
  double now = 0.0;
  for (int frame = 0; frame < 60; ++frame) {
    // begin() opens every frame ahead of track(). A grenade that is not tracked again after it is
    // no longer drawn, which the end of this test relies on.
    trails.begin();
    now = frame / 60.0;
    const auto t = static_cast<float>(now);
    // Start, plus velocity, plus the fall, with 4.9 as half of gravity. On the last frame t is
    // 59/60 s, which puts the grenade about 2.7 m up and at z = 12.8.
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
  // Emptied so that whatever the lists hold afterwards can only come from the next draw.
  balls.clear();
  streaks.clear();
  trails.draw(kEye, kPixel, balls, streaks);
  EXPECT_TRUE(balls.empty());
  EXPECT_TRUE(streaks.empty());
}

TEST(GrenadeTrails, MoreGrenadesThanItsRoomAreDrawnAsFarAsItGoes) {
  GrenadeTrails trails;
  // Only the addresses of these elements are passed on, one distinct identity per grenade, so
  // their values are left unset.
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

TEST(GrenadeBlast, FireToTheBlastsReachThenSmokeThatRisesAndGoes) {
  constexpr glm::vec3 kAt{0.f, 0.f, 15.f};
  constexpr float kRadius = 5.f;
  // The length of a model matrix's first column is the instance's scale along its own x axis,
  // taken here as its full width. An empty list gives 0.
  const auto widest = [](const Instances& glows) {
    float most = 0.f;
    for (const auto& g : glows) most = std::max(most, glm::length(glm::vec3(g.model[0])));
    return most;
  };
  const auto at = [&](float age, Instances& chunks, Instances& streaks, Instances& glows) {
    GrenadeBlast::collect(kAt, kRadius, age, 1, {chunks, streaks, glows});
  };
  Instances chunks, streaks, early, late, over;
  at(0.05f, chunks, streaks, early);
  EXPECT_FALSE(streaks.empty()) << "fragments fly out at once";
  EXPECT_EQ(chunks.size(), static_cast<std::size_t>(GrenadeBlast::kChunks));
  // Hot at first: something in it past white, so the scene's shade cannot dim it.
  EXPECT_TRUE(std::any_of(early.begin(), early.end(),
                          [](const auto& g) { return g.colour.r > 1.5f && g.colour.a > 0.5f; }));
  at(GrenadeBlast::kFireballSeconds * 0.95f, chunks, streaks, late);
  // With a radius of 5 the widest glow must measure 10 m across, give or take 1.5 m.
  EXPECT_NEAR(widest(late), 2.f * kRadius, 0.3f * kRadius) << "the player sees its reach";
  EXPECT_LT(widest(early), widest(late));
  // What shows the reach lies flat along the ground: no dome over it.
  for (const auto& g : late) {
    // Only glows wider than 7.5 m are held to this. The second column is their height, which must
    // stay under 1.5 m.
    if (glm::length(glm::vec3(g.model[0])) > 1.5f * kRadius) {
      EXPECT_LT(glm::length(glm::vec3(g.model[1])), 0.3f * kRadius);
    }
  }

  Instances smoke;
  // The earlier calls were given this list too, so it is emptied to make the count below that of
  // this age alone.
  chunks.clear();
  at(GrenadeBlast::kSeconds * 0.8f, chunks, streaks, smoke);
  ASSERT_FALSE(smoke.empty());
  int risen = 0;
  for (const auto& puff : smoke) {
    EXPECT_LT(puff.colour.r, 0.9f) << "smoke and dust, no fire";
    if (centre(puff).y > kAt.y + 1.f) ++risen;
  }
  // The division rounds down, so of 7 puffs at least 4 must be more than 1 m above the blast.
  EXPECT_GT(risen, static_cast<int>(smoke.size()) / 2) << "smoke rises";
  // The chunks have come down and lie on the ground around the blast.
  ASSERT_EQ(chunks.size(), static_cast<std::size_t>(GrenadeBlast::kChunks));
  float farthest = 0.f;
  for (const auto& c : chunks) {
    EXPECT_NEAR(centre(c).y, kAt.y, 0.1f);
    farthest = std::max(farthest, glm::length(centre(c) - kAt));
  }
  EXPECT_GT(farthest, 1.f) << "thrown out, not left in a heap";

  Instances gone;
  // The end is exclusive: at an age of exactly kSeconds nothing is drawn. One list can stand for
  // both chunks and streaks because both must stay empty.
  at(GrenadeBlast::kSeconds, gone, gone, over);
  EXPECT_TRUE(over.empty());
  EXPECT_TRUE(gone.empty());
}

TEST(GrenadeBlast, EachBlastThrowsItsOwnWayAndTheSameOneAlikeEveryFrame) {
  Instances a1, a2, b, streaks, glows;
  // Seed 1 runs twice and seed 2 once at the same place and age, so the seed alone can make a
  // difference. The streaks and glows pile up unread.
  const std::pair<unsigned, Instances*> runs[] = {{1u, &a1}, {1u, &a2}, {2u, &b}};
  for (const auto& [seed, list] : runs) {
    GrenadeBlast::collect({0.f, 0.f, 10.f}, 5.f, 0.3f, seed, {*list, streaks, glows});
  }
  ASSERT_EQ(a1.size(), b.size());
  for (std::size_t i = 0; i < a1.size(); ++i) EXPECT_EQ(centre(a1[i]), centre(a2[i]));
  EXPECT_NE(centre(a1[0]), centre(b[0]));
}

// The view reads the blasts the kit logged, by their age, and jolts while they are young.
TEST(GrenadeBlast, DrawsWhatTheLogHoldsTillTheSmokeIsGone) {
  Engine engine;
  kit::ImpactLog& log = kit::ImpactLog::of(engine);
  Instances chunks, streaks, glows;
  // Lists refers to the three vectors rather than copying them, so one object serves each call and
  // the vectors can be checked and cleared directly.
  const GrenadeBlast::Lists lists{chunks, streaks, glows};
  EXPECT_EQ(GrenadeBlast::collect(engine, lists), glm::vec3(0.f));
  EXPECT_TRUE(glows.empty());
  engine.step(0.1f);
  log.addBlast({0.f, 0.f, 10.f}, 5.f, engine.time());
  // The blast is 0.05 s old at the next collect, whose return value is the jolt.
  engine.step(0.05f);
  EXPECT_GT(glm::length(GrenadeBlast::collect(engine, lists)), 0.f) << "a fresh blast jolts";
  EXPECT_FALSE(glows.empty());
  for (auto* l : {&chunks, &streaks, &glows}) l->clear();
  // Now 1.05 s old: the jolt must be exactly zero, while the smoke outlasts it.
  engine.step(1.f);
  EXPECT_EQ(GrenadeBlast::collect(engine, lists), glm::vec3(0.f)) << "the jolt is over";
  EXPECT_FALSE(glows.empty()) << "the smoke is still there";
  for (auto* l : {&chunks, &streaks, &glows}) l->clear();
  // This step alone is a blast's whole life, so its age is now 1.05 s past the end.
  engine.step(GrenadeBlast::kSeconds);
  GrenadeBlast::collect(engine, lists);
  EXPECT_TRUE(glows.empty());
  EXPECT_TRUE(chunks.empty());
}

}  // namespace
}  // namespace cp::window
