// The marks shots and blasts leave on the world: taken from the kit's log, kept, faded, capped.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "window/BulletMarks.h"

namespace cp::window {
namespace {

using Instances = std::vector<Instance>;
using kit::ImpactLog;

// Drives BulletMarks without a window: impacts go into the engine's ImpactLog, collect() takes
// them over as flat boxes for shots and flat spheres for blasts, and the tests read place, size
// and colour back from those instances. In each model matrix the fourth column is the position and
// the first three are the scaled axes. Marks leave the log when collect() runs, so a test has to
// look before it reads a count and before newer impacts push its own out of the log. Age is
// measured on the engine's clock, which the tests move with step().
glm::vec3 centre(const Instance& i) { return glm::vec3(i.model[3]); }

struct Marked {
  Engine engine;
  BulletMarks marks;
  Instances boxes, spheres;

  // One step moves the clock off zero before the first impact is stamped with it.
  Marked() { engine.step(0.1f); }
  ImpactLog& log() { return ImpactLog::of(engine); }
  // Both lists are emptied first, so the sizes a test reads belong to this look and not to earlier
  // ones.
  void look() {
    boxes.clear();
    spheres.clear();
    marks.collect(engine, boxes, spheres);
  }
};

TEST(BulletMarks, AShotIntoTheWorldLeavesAHoleOnTheSurfaceABodyNone) {
  Marked m;
  m.log().add({1.f, 1.5f, 10.f}, {0.f, 0.f, -1.f}, ImpactLog::Surface::World, m.engine.time());
  m.log().add({0.f, 1.5f, 8.f}, {0.f, 0.f, -1.f}, ImpactLog::Surface::Character, m.engine.time());
  // The zero normal stands for a shot that met no surface, so of the three impacts just the first
  // may leave a mark.
  m.log().add({0.f, 0.f, 6.f}, glm::vec3(0.f), ImpactLog::Surface::World, m.engine.time());
  m.look();
  EXPECT_EQ(m.marks.holes(), 1) << "a body bleeds, a shot without a surface has nowhere to lie";
  ASSERT_EQ(m.boxes.size(), 2u) << "the chipped ring and the hole";
  for (const auto& b : m.boxes) {
    EXPECT_LT(glm::length(centre(b) - glm::vec3(1.f, 1.5f, 10.f)), 1e-4f);
    // Flat along the wall: thin along its normal, wide across it.
    EXPECT_LT(glm::length(glm::vec3(b.model[2])), 0.02f);
    // Either sign of the normal will do, as a flat mark looks the same from both sides.
    EXPECT_NEAR(std::abs(glm::normalize(glm::vec3(b.model[2])).z), 1.f, 1e-4f);
    EXPECT_GT(glm::length(glm::vec3(b.model[0])), 0.04f);
    EXPECT_LT(b.colour.a, 1.f) << "see-through, so it can fade";
  }
  EXPECT_GT(m.boxes[1].colour.a, m.boxes[0].colour.a) << "the hole over its paler ring";
  EXPECT_LT(m.boxes[1].colour.r, m.boxes[0].colour.r);
  // Looked at again, the same impact is not taken twice.
  m.look();
  EXPECT_EQ(m.marks.holes(), 1);
  EXPECT_EQ(m.boxes.size(), 2u);
}

TEST(BulletMarks, AMarkOutlivesTheLogAndFadesOutAfterAWhile) {
  Marked m;
  m.log().add({0.f, 0.f, 5.f}, {0.f, 1.f, 0.f}, ImpactLog::Surface::World, m.engine.time());
  m.look();
  // The log forgets it under newer impacts (on bodies, which leave no marks).
  for (int i = 0; i < ImpactLog::kCapacity + 3; ++i) {
    m.log().add({0.f, 1.f, 5.f}, {0.f, 0.f, 1.f}, ImpactLog::Surface::Character, m.engine.time());
  }
  // Times since the mark was made, in rising order: the clock runs on from case to case and is not
  // set back.
  const struct {
    float after;
    float alpha;  // of the hole, as a share of its full darkness
  } cases[] = {{BulletMarks::kHoldSeconds * 0.5f, 1.f},
               {BulletMarks::kHoldSeconds + BulletMarks::kFadeSeconds * 0.5f, 0.5f},
               {BulletMarks::kHoldSeconds + BulletMarks::kFadeSeconds * 1.1f, 0.f}};
  float full = 0.f;
  double waited = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    while (waited < c.after) {
      m.engine.step(0.25f);
      waited += 0.25;
    }
    m.look();
    if (c.alpha == 0.f) {
      EXPECT_TRUE(m.boxes.empty());
      continue;
    }
    ASSERT_EQ(m.boxes.size(), 2u);
    // The first case falls inside the hold, so its alpha serves as the full darkness the later
    // ones are divided by.
    if (full == 0.f) full = m.boxes[1].colour.a;
    EXPECT_NEAR(m.boxes[1].colour.a / full, c.alpha, 0.08f);
  }
}

TEST(BulletMarks, TheRingKeepsTheNewestWhenFullAndAScorchMarksEachBlast) {
  Marked m;
  constexpr int kShots = BulletMarks::kCapacity + 20;
  for (int i = 0; i < kShots; ++i) {
    m.log().add({static_cast<float>(i), 0.f, 5.f}, {0.f, 1.f, 0.f}, ImpactLog::Surface::World,
                m.engine.time());
    // The last shots after a multiple of ten are picked up by the look that follows the loop.
    if (i % 10 == 9) m.look();  // more than the log holds between looks are lost to it
  }
  m.look();
  EXPECT_EQ(m.marks.holes(), BulletMarks::kCapacity);
  float lowest = 1e9f;
  for (const auto& b : m.boxes) lowest = std::min(lowest, centre(b).x);
  // Twenty shots more than fit are fired at x = 0, 1, 2 and so on, so 0 to 19 are dropped and 20
  // is the lowest left.
  EXPECT_EQ(lowest, static_cast<float>(kShots - BulletMarks::kCapacity)) << "the oldest gave way";

  m.log().addBlast({3.f, 0.05f, 9.f}, 5.f, m.engine.time());
  m.look();
  ASSERT_EQ(m.spheres.size(), 1u);
  const auto& scorch = m.spheres[0];
  EXPECT_NEAR(centre(scorch).y, 0.f, 0.01f) << "on the ground under the grenade";
  EXPECT_GT(glm::length(glm::vec3(scorch.model[0])), 1.f);
  EXPECT_LT(glm::length(glm::vec3(scorch.model[1])), 0.05f) << "flat";
}

TEST(BulletMarks, ANewSceneStartsClean) {
  Marked m;
  m.log().add({0.f, 0.f, 5.f}, {0.f, 1.f, 0.f}, ImpactLog::Surface::World, m.engine.time());
  m.look();
  ASSERT_EQ(m.marks.holes(), 1);
  m.engine.scenes().add("Next", [](SceneBuild&) {});
  m.engine.loadScene("Next");
  // The marks are not told of the new scene; they have to notice it from the engine at the next
  // look.
  m.engine.step(0.1f);
  m.look();
  EXPECT_EQ(m.marks.holes(), 0);
  EXPECT_TRUE(m.boxes.empty());
}

}  // namespace
}  // namespace cp::window
