/*
 * Sets grenades off in a small engine stepped by hand and reads the outcome from health components
 * that record each deal. Blasts come either from the fuse running out under stepping or from a
 * direct explode call, which needs no step. The flight cases step the engine with a fuse too long
 * to matter and look at where the grenade comes to rest and whether its thrower is warned.
 */
#include <gtest/gtest.h>

#include <array>

#include "KitTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Captions.h"
#include "platform/kit/Grenade.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;

// The object stays inactive until its fields are filled in, so the grenade first becomes active
// with its final fuse and ground height. The ground is put at the starting height; a test that
// wants a fall must lower it afterwards.
Grenade& grenadeAt(Engine& engine, glm::vec3 at, float fuse, float damage, float radius) {
  GameObject& go = engine.createObject("grenade");
  go.setActive(false);
  go.transform().setPosition(at);
  auto& g = go.addComponent<Grenade>();
  g.fuse = fuse;
  g.damage = damage;
  g.radius = radius;
  g.groundHeight = at.y;
  go.setActive(true);
  return g;
}

TEST(Grenade, DamageFallsLinearlyToNothingAtTheRadiusEdge) {
  Engine engine;
  // Balls of radius 0.5: the blast measures to their surfaces, at 0, 1.5, 3.5 and 5.5.
  RecordingHealth& touching = test::target(engine, {0.5f, 0, 0});
  RecordingHealth& near = test::target(engine, {0, 0, 2.f});
  RecordingHealth& far = test::target(engine, {-4.f, 0, 0});
  RecordingHealth& outside = test::target(engine, {0, 0, -6.f});
  grenadeAt(engine, {0, 0, 0}, 2.f, 100.f, 5.f);
  engine.step(test::kStep);
  test::stepFor(engine, 1.9f);
  EXPECT_TRUE(near.deals.empty());  // fuse still burning

  // One step plus 1.9 s is still short of the 2 s fuse; these 0.2 s carry it past.
  test::stepFor(engine, 0.2f);
  ASSERT_EQ(touching.deals.size(), 1u);
  ASSERT_EQ(near.deals.size(), 1u);
  ASSERT_EQ(far.deals.size(), 1u);
  // With radius 5 the amounts come to 100, 70 and 30. The ball at 5.5 must get no deal at all, not
  // a deal of zero.
  EXPECT_NEAR(touching.deals[0].amount, 100.f, 1e-3f);
  EXPECT_NEAR(near.deals[0].amount, 100.f * (1.f - 1.5f / 5.f), 1e-3f);
  EXPECT_NEAR(far.deals[0].amount, 100.f * (1.f - 3.5f / 5.f), 1e-3f);
  EXPECT_TRUE(outside.deals.empty());
}

TEST(Grenade, EachHealthIsHitOnceFromItsNearestCollider) {
  Engine engine;
  RecordingHealth& body = test::target(engine, {0, 0, 3.f});  // surface at 2.5
  // The arm has a collider but no health of its own, so what it catches counts for the body above
  // it.
  GameObject& arm = engine.createObject("arm", &body.transform());
  arm.transform().setPosition({0, 0, 1.5f});
  arm.addComponent<physics::SphereCollider>(0.5f);  // surface at 1.0
  Grenade& g = grenadeAt(engine, {0, 0, 0}, 10.f, 100.f, 5.f);
  g.explode();
  g.explode();
  ASSERT_EQ(body.deals.size(), 1u);
  // The arm's surface at 1.0 gives 100 * (1 - 1/5) = 80; the body's own at 2.5 would give 50. The
  // second explode adds nothing.
  EXPECT_NEAR(body.deals[0].amount, 80.f, 1e-3f);
  EXPECT_TRUE(g.exploded());
}

TEST(Grenade, WallsShieldWhenAsked) {
  Engine engine;
  RecordingHealth& behind = test::target(engine, {0, 0, 3.f});
  test::wall(engine, {0, 1, 1.5f}, {4, 4, 0.2f});
  Grenade& shielded = grenadeAt(engine, {0, 0, 0}, 10.f, 100.f, 5.f);
  shielded.blockedByWalls = true;
  shielded.explode();
  EXPECT_TRUE(behind.deals.empty());
  // Same place and same wall, but the flag keeps its default, so the blast reaches through.
  grenadeAt(engine, {0, 0, 0}, 10.f, 100.f, 5.f).explode();
  EXPECT_EQ(behind.deals.size(), 1u);
}

TEST(Grenade, ArcStopsOnTheFirstSolidItMeets) {
  Engine engine;
  test::wall(engine, {0, 1, 5}, {4, 4, 0.5f});
  Grenade& g = grenadeAt(engine, {0, 1, 0}, 10.f, 50.f, 3.f);
  g.velocity = {0, 3, 10};
  test::stepFor(engine, 1.f);
  EXPECT_TRUE(g.landed());
  // The wall's near face is at 5 - 0.25 = 4.75, and the grenade rests 0.05 short of it.
  EXPECT_NEAR(g.transform().position().z, 4.75f - 0.05f, 1e-3f);
}

// Coming down within its blast's reach of its thrower, a grenade warns him where it landed, in
// sound and in words; one landing beyond the reach, or with no one to warn, says nothing.
TEST(Grenade, LandingWithinReachOfItsThrowerWarnsHimOnce) {
  const struct {
    float landsAt;  // metres from the thrower along z
    bool warns;
  } cases[] = {{3.f, true}, {4.9f, true}, {7.f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.landsAt);
    Engine engine;
    GameObject& thrower = engine.createObject("thrower");
    GameObject& speaker = engine.createObject("speaker");
    AudioSource& sound = speaker.addComponent<AudioSource>();
    Grenade& g = grenadeAt(engine, {0, 1, 0}, 10.f, 50.f, 5.f);
    g.thrower = thrower;
    g.sound = sound;
    // Replaces the helper's ground at 1, leaving a metre to fall.
    g.groundHeight = 0.f;
    // From 1 m up with no speed across, it lands right below where it starts.
    g.transform().setPosition({0.f, 1.f, c.landsAt});
    test::stepFor(engine, 1.f);
    ASSERT_TRUE(g.landed());
    const audio::Captions* captions = audio::Captions::find(engine);
    std::array<audio::Captions::Line, audio::Captions::kLines> lines;
    // Null captions count as no lines, so the silent case holds either way, and the assertion on
    // one line guards the later use of the pointer.
    const int shown = captions ? captions->shown(engine.time(), lines) : 0;
    if (c.warns) {
      ASSERT_EQ(shown, 1);
      EXPECT_EQ(lines[0].text, Grenade::kNearCaption);
      EXPECT_EQ(captions->total(), 1u) << "said once, not every frame it lies there";
      EXPECT_NEAR(speaker.transform().position().z, c.landsAt, 1e-3f) << "heard where it lies";
    } else {
      EXPECT_EQ(shown, 0);
    }
  }
}

}  // namespace
}  // namespace cp::kit
