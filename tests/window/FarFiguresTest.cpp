// Far hostile soldiers drawn lifted out of the scene: how much, to whom, and what it does to a
// part.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "platform/kit/KitFactory.h"
#include "window/FarFigures.h"

namespace cp::window {
namespace {

// Metres one pixel covers per metre of distance: 2 * tan(30 degrees) / 720 is about 0.0016, so at
// 80 m a pixel spans about 0.13 m.
constexpr float kPixel = 0.0016f;  // a 60-degree view over 720 lines

TEST(FarFigures, TheSmallerOnScreenTheMoreLiftedAndNoneNearOrThroughTheScope) {
  // Inverts the projection: the distance at which a figure stands px pixels tall, so the cases
  // follow the thresholds if those are retuned.
  const auto tall = [](float px) { return FarFigures::kFigureHeight / (px * kPixel); };
  const struct {
    const char* what;
    float distance, pixel, lift;
  } cases[] = {
      {"near enough to read", tall(FarFigures::kNonePixels) * 0.9f, kPixel, 0.f},
      {"where it starts", tall(FarFigures::kNonePixels), kPixel, 0.f},
      {"a few pixels tall", tall(FarFigures::kFullPixels), kPixel, 1.f},
      {"farther still", tall(FarFigures::kFullPixels) * 3.f, kPixel, 1.f},
      {"half as tall, through a 6x scope", tall(FarFigures::kFullPixels) * 2.f, kPixel / 6.f, 0.f},
      {"no distance", 0.f, kPixel, 0.f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FarFigures::lift(c.distance, c.pixel), c.lift, 1e-4f) << c.what;
  }
  // Starting from 0 also rules out a negative lift at the first distance.
  float last = 0.f;
  for (float d = 5.f; d < 120.f; d += 2.5f) {
    const float l = FarFigures::lift(d, kPixel);
    EXPECT_GE(l, last) << d;
    last = l;
  }
}

TEST(FarFigures, ALiftedPartGoesBrightRedKeepsItsOpacityAndGrowsEvenly) {
  const glm::vec4 olive{0.25f, 0.3f, 0.18f, 0.8f};
  EXPECT_EQ(FarFigures::lifted(olive, 0.f), olive);
  const glm::vec4 full = FarFigures::lifted(olive, 1.f);
  EXPECT_EQ(full.a, olive.a);
  EXPECT_GT(full.r, 1.f) << "past white: the shade cannot swallow it";
  // Olive has more green than red, so merely brightening it would fail here; the hue itself has to
  // change.
  EXPECT_GT(full.r, 2.f * full.g);

  // An arm 8 cm thick and 30 cm long, turned: each side grows by the pad, the middle stays.
  glm::mat4 arm(1.f);
  // Each column is a side of the box, its length the size: a quarter turn about z with sides of
  // 0.08, 0.08 and 0.3.
  arm[0] = glm::vec4(0.f, 0.08f, 0.f, 0.f);
  arm[1] = glm::vec4(-0.08f, 0.f, 0.f, 0.f);
  arm[2] = glm::vec4(0.f, 0.f, 0.3f, 0.f);
  arm[3] = glm::vec4(1.f, 2.f, 3.f, 1.f);
  const glm::mat4 grown = FarFigures::thickened(arm, 0.05f);
  // The pad goes on both ends of a side: 0.08 + 2 * 0.05 = 0.18, and 0.3 + 0.1 = 0.4 below.
  EXPECT_NEAR(glm::length(glm::vec3(grown[0])), 0.18f, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(grown[2])), 0.4f, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(grown[1])), glm::vec3(-1.f, 0.f, 0.f)), 1.f, 1e-5f);
  EXPECT_EQ(grown[3], arm[3]);
  EXPECT_EQ(FarFigures::thickened(arm, 0.f), arm);
}

TEST(FarFigures, OnlyALivingHostileSoldierIsLifted) {
  Engine engine;
  const glm::vec3 eye(0.f, 1.5f, 0.f);
  // All three stand on this spot, so distance cannot explain a different answer between them.
  const glm::vec3 far(0.f, 0.f, 80.f);
  kit::EnemyParams ep;
  ep.character.position = far;
  GameObject& enemy = kit::buildEnemy(engine, ep);
  kit::AllyParams ap;
  ap.character.position = far;
  GameObject& ally = kit::buildAllySoldier(engine, ap);
  kit::CharacterParams cp;
  cp.position = far;
  GameObject& civilian = kit::buildCivilian(engine, cp);
  engine.step(1.f / 60.f);

  EXPECT_GT(FarFigures::of(enemy, eye, kPixel), 0.9f);
  EXPECT_EQ(FarFigures::of(ally, eye, kPixel), 0.f) << "he fights for the player";
  EXPECT_EQ(FarFigures::of(civilian, eye, kPixel), 0.f);
  EXPECT_EQ(FarFigures::of(enemy, far + glm::vec3(0.f, 1.5f, -4.f), kPixel), 0.f) << "near";
  kit::Hit hit;
  hit.damage = 1e6f;
  // Same eye and pixel size as the first check, so only the death can take the lift away.
  enemy.getComponent<kit::Health>()->OnHit(hit);
  engine.step(1.f / 60.f);
  EXPECT_EQ(FarFigures::of(enemy, eye, kPixel), 0.f) << "the fallen are drawn as they are";
}

}  // namespace
}  // namespace cp::window
