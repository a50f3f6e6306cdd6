#include <gtest/gtest.h>

#include <array>

#include "platform/audio/Captions.h"
#include "platform/engine/Engine.h"

namespace cp::audio {
namespace {

// Lines stay up for their game time, in the order said; the same words said again are kept up
// longer, not doubled; with every slot taken the line going down first makes room.
TEST(Captions, LinesLastTheirGameTimeInOrderAndRepeatsExtendNotDouble) {
  Engine engine;
  EXPECT_EQ(Captions::find(engine), nullptr);
  Captions::say(engine, "Sniper taking aim", 2.f);
  engine.step(1.f);
  Captions::say(engine, "Grenade landing near you", 2.f);
  Captions::say(engine, "Sniper taking aim", 2.f);  // at 1 s: up until 3 s now
  std::array<Captions::Line, Captions::kLines> lines;
  const Captions& c = *Captions::find(engine);
  ASSERT_EQ(c.shown(engine.time(), lines), 2);
  EXPECT_EQ(lines[0].text, "Sniper taking aim");
  EXPECT_EQ(lines[1].text, "Grenade landing near you");
  EXPECT_EQ(c.shown(2.5, lines), 2) << "the repeat kept the sniper's line up";
  EXPECT_EQ(c.shown(3.5, lines), 0);

  for (const char* t : {"a", "b", "c", "d", "e"}) Captions::say(engine, t, 10.f);
  ASSERT_EQ(c.shown(engine.time(), lines), Captions::kLines);
  EXPECT_EQ(lines[0].text, "b");
  EXPECT_EQ(lines[Captions::kLines - 1].text, "e");
}

}  // namespace
}  // namespace cp::audio
