// What the window draws where shots strike, from the kit's impact log: no window needed.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "window/ImpactSparks.h"
#include "window/ShotTraces.h"

namespace cp::window {
namespace {

using kit::ImpactLog;
using Instances = std::vector<Instance>;

constexpr glm::vec3 kEye{0.f, 1.5f, 0.f};
constexpr glm::vec3 kWallPoint{0.f, 1.5f, 10.f};
// The wall faces back along z towards the eye, so anything thrown off it has a z below 10.
constexpr glm::vec3 kWallNormal{0.f, 0.f, -1.f};
// The width of a pixel at 1 m; it grows with distance, to 0.2 m at 200 m.
constexpr float kPixel = 0.001f;

struct Drawn {
  Instances streaks, puffs;
};

// Each call has an engine of its own, so no impact carries over from one to the next. The hit is
// logged before the first step, which makes its age the time stepped.
Drawn drawnAfter(ImpactLog::Surface surface, float seconds) {
  Engine engine;
  ImpactLog::of(engine).add(kWallPoint, kWallNormal, surface, engine.time());
  // Adding a half rounds to the nearest step instead of cutting off: 0.1 s gives 10.5, hence 10
  // steps.
  const int frames = static_cast<int>(seconds * 100.f + 0.5f);
  for (int i = 0; i < frames; ++i) engine.step(0.01f);
  Drawn d;
  ImpactSparks::collect(engine, kEye, kPixel, d.streaks, d.puffs);
  return d;
}

TEST(ImpactSparks, AWallHitSparksOutOfItsFaceUnderAPuffThenAllIsGone) {
  const Drawn young = drawnAfter(ImpactLog::Surface::World, 0.1f);
  ASSERT_GE(young.streaks.size(), 5u);
  ASSERT_EQ(young.puffs.size(), 1u);
  for (const auto& spark : young.streaks) {
    const glm::vec3 centre(spark.model[3]);
    // The dot product is the distance out from the wall's face, so each spark must be more than 5
    // cm clear of it.
    EXPECT_GT(glm::dot(centre - kWallPoint, kWallNormal), 0.05f) << "a spark inside the wall";
    EXPECT_GT(spark.colour.r, 1.f) << "sparks are past white, so no shade dims them";
  }
  // Two steps past the longer of the two lifetimes, so rounding to whole steps cannot leave either
  // one alive.
  const Drawn old =
      drawnAfter(ImpactLog::Surface::World,
                 std::max(ImpactSparks::kSparkSeconds, ImpactSparks::kPuffSeconds) + 0.02f);
  EXPECT_TRUE(old.streaks.empty());
  EXPECT_TRUE(old.puffs.empty());
}

TEST(ImpactSparks, ABodyHitPuffsRedWhereAWallPuffsDust) {
  const Drawn wall = drawnAfter(ImpactLog::Surface::World, 0.1f);
  const Drawn body = drawnAfter(ImpactLog::Surface::Character, 0.1f);
  ASSERT_EQ(wall.puffs.size(), 1u);
  ASSERT_EQ(body.puffs.size(), 1u);
  const glm::vec4 dust = wall.puffs[0].colour, blood = body.puffs[0].colour;
  EXPECT_GT(blood.r, 4.f * blood.g);
  EXPECT_LT(dust.r, 1.5f * dust.g);
  EXPECT_LT(body.streaks.size(), wall.streaks.size()) << "a body throws a few drops, not sparks";
}

TEST(ImpactSparks, FarHitsKeepASizeTheEyeCanCatchAndOnlyYoungImpactsDraw) {
  Engine engine;
  ImpactLog& log = ImpactLog::of(engine);
  log.add(kWallPoint, kWallNormal, ImpactLog::Surface::World, engine.time());
  for (int i = 0; i < 50; ++i) engine.step(0.01f);
  // Twenty times the wall point is (0, 30, 200). This impact is logged after the steps, so its age
  // is zero when collected.
  log.add(kWallPoint * 20.f, kWallNormal, ImpactLog::Surface::World, engine.time());
  Drawn d;
  ImpactSparks::collect(engine, kEye, kPixel, d.streaks, d.puffs);
  ASSERT_EQ(d.puffs.size(), 1u) << "the half-second-old impact is over";
  // 200 m away a pixel spans 0.2 m: the puff is born many pixels wide, not a speck.
  EXPECT_GT(glm::length(glm::vec3(d.puffs[0].model[0])), 8.f * 0.2f);
}

TEST(ShotTraces, AShotWithoutAProjectileStreaksFromTheMuzzleToItsEndAndIsGone) {
  Engine engine;
  constexpr glm::vec3 kFrom{0.f, 1.5f, 60.f}, kTo{0.f, 1.5f, 0.f};
  ImpactLog& log = ImpactLog::of(engine);
  log.addTrace(kFrom, kTo, false, engine.time());
  log.addTrace(kFrom, kTo, true, engine.time());
  // The engine is shared between calls, so the seconds add up: each call steps on from where the
  // last one stopped.
  const auto streaksAfter = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100.f + 0.5f); ++i) engine.step(0.01f);
    Instances streaks;
    ShotTraces::collect(engine, kEye, kPixel, streaks);
    return streaks;
  };
  Instances early = streaksAfter(0.1f);
  // The checks below rely on the order of logging: the player's side first, the enemy's second.
  ASSERT_EQ(early.size(), 2u);
  const float travelled = ShotTraces::kSpeed * 0.1f;
  // The shot flies towards smaller z. Its front has come the distance travelled, and the streak's
  // middle lies half a length behind that, back towards the muzzle.
  EXPECT_NEAR(glm::vec3(early[0].model[3]).z, kFrom.z - travelled + ShotTraces::kLength * 0.5f,
              0.5f);
  EXPECT_GT(early[1].colour.r, 2.f * early[1].colour.b) << "the enemy's burns red";
  EXPECT_GT(early[0].colour.b, 2.f * early[0].colour.r) << "the player's side's is blue";
  // The time for the whole 60 m comes on top of the 0.1 s already flown, so both shots are past
  // their end even after rounding.
  EXPECT_TRUE(streaksAfter(60.f / ShotTraces::kSpeed).empty()) << "past its end it is over";
}

}  // namespace
}  // namespace cp::window
