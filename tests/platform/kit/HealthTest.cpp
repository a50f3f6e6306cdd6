/*
 * Pins down the rules of Health: how Deal scales and clamps an amount, when change listeners run,
 * and how running empty kills a CharacterMotor on the same object. The Deal rules run as a table
 * of cases, and the other tests build one small object each. No frame is stepped, because these
 * effects take place within the call itself.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"

namespace cp::kit {
namespace {

using test::RecordingHealth;

// One row of the Deal table. A negative amount heals, and notifications is how often the change
// listener must run.
struct DealCase {
  const char* name;
  float health;
  bool takesDamage;
  float multiplier;
  float amount;
  float expected;
  int notifications;
};

class DealRule : public ::testing::TestWithParam<DealCase> {};

TEST_P(DealRule, SubtractsScaledClampedAndNotifies) {
  const DealCase& c = GetParam();
  Engine engine;
  auto& h = engine.createObject("h").addComponent<Health>();
  h.health = c.health;
  h.takesDamage = c.takesDamage;
  h.damageMultiplier = c.multiplier;
  int notified = 0;
  // Health is never negative, so -1 shows that the listener has not run.
  float seenPrevious = -1.f;
  h.addChangeListener([&](Health&, float previous) {
    ++notified;
    seenPrevious = previous;
  });
  h.Deal(c.amount, false);
  EXPECT_FLOAT_EQ(h.health, c.expected);
  EXPECT_EQ(notified, c.notifications);
  if (c.notifications > 0) {
    EXPECT_FLOAT_EQ(seenPrevious, c.health);
  }
}

// The multiplied row gives 100 - 30 × 0.5 = 85, and the heal row 90 + 50 = 140, cut to the maximum
// of 100. The last two rows leave health as it was, so they expect no notification. The row names
// become test names, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Health, DealRule,
                         ::testing::Values(DealCase{"plain", 100, true, 1, 30, 70, 1},
                                           DealCase{"multiplied", 100, true, 0.5f, 30, 85, 1},
                                           DealCase{"clamped_at_zero", 20, true, 1, 50, 0, 1},
                                           DealCase{"heal_clamped_at_max", 90, true, 1, -50, 100,
                                                    1},
                                           DealCase{"switch_off", 100, false, 1, 30, 100, 0},
                                           DealCase{"already_dead", 0, true, 1, 30, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Health, DepletionKillsTheMotorOnceAndRunsItsListeners) {
  Engine engine;
  GameObject& character = engine.createObject("soldier");
  auto& motor = character.addComponent<CharacterMotor>();
  auto& health = character.addComponent<Health>();
  int deaths = 0;
  motor.addDeathListener([&](CharacterMotor&) { ++deaths; });
  health.Deal(60, false);
  EXPECT_TRUE(motor.isAlive());
  health.Deal(60, false);
  EXPECT_FALSE(motor.isAlive());
  // The first two hits take 100 to 40 and then to 0. This third one meets an empty health and must
  // not report a second death.
  health.Deal(60, false);
  EXPECT_EQ(deaths, 1);
}

TEST(Health, WithoutAMotorItEmptiesButNothingDies) {
  Engine engine;
  auto& health = engine.createObject("crate").addComponent<Health>();
  health.Deal(150, false);
  EXPECT_FLOAT_EQ(health.health, 0.f);
  EXPECT_EQ(health.motor(), nullptr);
}

TEST(Health, OnHitHandsDamageAndHeadFlagToTheOverriddenDeal) {
  Engine engine;
  auto& health = engine.createObject("h").addComponent<RecordingHealth>();
  Hit hit;
  hit.damage = 12;
  hit.isHead = true;
  hit.point = {1, 2, 3};
  health.OnHit(hit);
  ASSERT_EQ(health.deals.size(), 1u);
  EXPECT_FLOAT_EQ(health.deals[0].amount, 12);
  EXPECT_TRUE(health.deals[0].isHead);
  EXPECT_EQ(health.lastHit().point, glm::vec3(1, 2, 3));
  // The recording override passes the damage on as well as logging it, so 100 - 12 = 88 remains.
  EXPECT_FLOAT_EQ(health.health, 88);
}

TEST(Health, SetHealthClampsAndNotifiesOnlyOnChange) {
  Engine engine;
  auto& health = engine.createObject("h").addComponent<Health>();
  int notified = 0;
  health.addChangeListener([&](Health&, float) { ++notified; });
  health.setHealth(250);
  EXPECT_FLOAT_EQ(health.health, 100);
  // 250 is cut to 100, the value already held, and listeners are told of real changes only. The
  // drop to 0 and the refill below make the two counted later.
  EXPECT_EQ(notified, 0);
  health.setHealth(-5);
  EXPECT_FLOAT_EQ(health.health, 0);
  health.restoreFull();
  EXPECT_FLOAT_EQ(health.health, 100);
  EXPECT_EQ(notified, 2);
}

TEST(Health, CopiesKeepSettingsButNotListeners) {
  Engine engine;
  GameObject& original = engine.createObject("o");
  auto& health = original.addComponent<Health>();
  health.maxHealth = 40;
  health.health = 30;
  int notified = 0;
  health.addChangeListener([&](Health&, float) { ++notified; });
  GameObject& copy = engine.instantiate(original);
  auto* copied = copy.getComponent<Health>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->maxHealth, 40);
  copied->Deal(10, false);
  // The copy's health did change, so a count of zero shows that the listener stayed with the
  // original.
  EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace cp::kit
