/*
 * Checks that a health bar mirrors its target's health once per frame and hides when the target is
 * dead or gone. BarScene builds a civilian and a bar bound to it, with LoggingBar put in through
 * KitTypes so the hook calls can be inspected. The tests change health or the target, step the
 * engine, then compare Value, the fill image and the logs.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/HealthBar.h"
#include "platform/kit/KitFactory.h"

namespace cp::kit {
namespace {

// The game's display rules stand in as a log of what the hook saw.
class LoggingBar : public HealthBar {
 public:
  std::vector<float> seen;
  std::vector<bool> shownChanges;

 protected:
  void onBarUpdate() override { seen.push_back(Value); }
  void onShownChanged(bool shown) override { shownChanges.push_back(shown); }
};

struct BarScene {
  Engine engine;
  GameObject* soldier = nullptr;
  Health* health = nullptr;
  LoggingBar* bar = nullptr;

  BarScene() {
    soldier = &buildCivilian(engine, CharacterParams{});
    health = soldier->getComponent<Health>();
    KitTypes types;
    types.useHealthBar<LoggingBar>();
    GameObject& canvas = engine.createObject("Canvas");
    WidgetParams p;
    p.parent = &canvas.transform();
    // The cast holds only because useHealthBar registered LoggingBar in the types handed to the
    // builder.
    bar = static_cast<LoggingBar*>(&buildHealthBar(engine, p, soldier, types));
  }
  Image& fill() { return *bar->fill; }
  Image& back() { return *bar->gameObject().getComponent<Image>(); }
};

TEST(HealthBar, FollowsTheTargetsHealthAfterTheFrame) {
  BarScene s;
  s.health->Deal(25, false);
  s.engine.step(test::kStep);
  EXPECT_FLOAT_EQ(s.bar->Value, 0.75f);
  EXPECT_FLOAT_EQ(s.fill().fillAmount, 0.75f);
  ASSERT_FALSE(s.bar->seen.empty());
  EXPECT_FLOAT_EQ(s.bar->seen.back(), 0.75f);  // the hook runs after Value is set
  EXPECT_TRUE(s.bar->shown());
}

TEST(HealthBar, HidesOnADeadTargetAndUpdatesNothing) {
  BarScene s;
  s.engine.step(test::kStep);
  // Taken after one living frame, as the count that must not grow once the target is dead.
  const std::size_t hooked = s.bar->seen.size();
  s.health->Deal(100, false);
  s.engine.step(test::kStep);
  EXPECT_FALSE(s.bar->shown());
  EXPECT_FALSE(s.fill().enabled());
  EXPECT_FALSE(s.back().enabled());
  test::stepFor(s.engine, 0.5f);
  EXPECT_EQ(s.bar->seen.size(), hooked);
  // The target's health is zero, but the bar hides without refreshing, so Value keeps the 1 from
  // the last living frame.
  EXPECT_FLOAT_EQ(s.bar->Value, 1.f);  // left as it last was
  EXPECT_EQ(s.bar->shownChanges, std::vector<bool>{false});
}

TEST(HealthBar, ShowsAgainOnRevivalKeepingImagesTheGameHid) {
  BarScene s;
  s.back().setEnabled(false);  // the game's own choice
  s.health->Deal(100, false);
  s.engine.step(test::kStep);
  ASSERT_FALSE(s.bar->shown());
  s.health->restoreFull();
  s.soldier->getComponent<CharacterMotor>()->revive();
  s.engine.step(test::kStep);
  EXPECT_TRUE(s.bar->shown());
  EXPECT_TRUE(s.fill().enabled());
  // Showing again must not switch on every image: the bar restores only what it hid itself, and
  // this one was already off.
  EXPECT_FALSE(s.back().enabled());
  EXPECT_FLOAT_EQ(s.bar->Value, 1.f);
}

TEST(HealthBar, AMissingTargetHidesOrWhenAskedStaysUp) {
  BarScene s;
  s.engine.destroy(*s.soldier);
  s.engine.step(test::kStep);  // gone at the end of this frame
  EXPECT_TRUE(s.bar->shown());
  s.engine.step(test::kStep);
  EXPECT_FALSE(s.bar->shown());

  BarScene kept;
  // With hiding off, a dead target is still tracked down to an empty bar, and the hook keeps
  // running.
  kept.bar->hideWhenTargetMissingOrDead = false;
  kept.health->Deal(100, false);
  kept.engine.step(test::kStep);
  EXPECT_TRUE(kept.bar->shown());
  EXPECT_FLOAT_EQ(kept.bar->Value, 0.f);
  EXPECT_FLOAT_EQ(kept.bar->seen.back(), 0.f);
}

TEST(HealthBar, RetargetingFollowsTheNewTarget) {
  BarScene s;
  CharacterParams other;
  other.maxHealth = 200;
  other.health = 50;
  GameObject& ally = buildCivilian(s.engine, other);
  s.bar->target = ally;
  s.engine.step(test::kStep);
  // 50 of 200: the bar divides by the new target's own maximum, not by the old one's 100.
  EXPECT_FLOAT_EQ(s.bar->Value, 0.25f);
}

}  // namespace
}  // namespace cp::kit
