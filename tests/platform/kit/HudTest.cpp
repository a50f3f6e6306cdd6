/*
 * Checks the on-screen widgets against a small scene: the ammo text, the crosshair, the health of
 * the enemy aimed at, and the marker over an enemy. Hud builds the player, an enemy and the main
 * camera; each test adds one widget, changes the scene, steps the engine and reads what the widget
 * shows. The widgets bound to the scene refresh during a frame, while the crosshair answers at
 * once.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/EnemyMarker.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cp::kit {
namespace {

// The player at the origin looking along +z through the main camera, an enemy ten ahead.
struct Hud {
  Engine engine;
  GameObject* player = nullptr;
  GameObject* enemy = nullptr;
  CharacterMotor* motor = nullptr;
  Camera* camera = nullptr;

  Hud() {
    SoldierParams sp;
    sp.guns[0].useProjectile = false;
    sp.guns[0].spread = 0.f;
    player = &buildPlayerSoldier(engine, sp);
    motor = player->getComponent<CharacterMotor>();
    EnemyParams ep;
    ep.character.position = {0, 0, 10};
    ep.ai.fireRate = 0.f;
    enemy = &buildEnemy(engine, ep);
    camera = &test::cameraLookingAt(engine, {0, 1.2f, -2}, {0, 1.2f, 10});
  }
};

TEST(AmmoDisplay, ShowsClipAndReserveOfTheMotorsGun) {
  Hud h;
  AmmoDisplay& ammo = buildAmmoDisplay(h.engine, WidgetParams{}, h.motor);
  Text& text = *ammo.text;
  h.engine.step(test::kStep);
  EXPECT_EQ(text.text, "30 / 600");
  ASSERT_TRUE(h.motor->gun()->fire());
  h.engine.step(test::kStep);
  // One round left the clip of 30 and the reserve is untouched. The text changes only with the
  // step after the shot.
  EXPECT_EQ(text.text, "29 / 600");
  // Without a motor the display must blank its text instead of keeping the last count.
  ammo.motor = nullptr;
  h.engine.step(test::kStep);
  EXPECT_EQ(text.text, "");
}

TEST(Crosshair, DisablingHidesItsImageAndItAimsAtTheCentreByDefault) {
  Hud h;
  Crosshair& crosshair = buildCrosshair(h.engine, WidgetParams{});
  Image* image = crosshair.gameObject().getComponent<Image>();
  // The centre of a 1280 by 720 view.
  EXPECT_EQ(crosshair.screenPoint(*h.camera), glm::vec2(640, 360));
  crosshair.screenPosition = glm::vec2(100, 50);
  EXPECT_EQ(crosshair.screenPoint(*h.camera), glm::vec2(100, 50));
  crosshair.setEnabled(false);
  EXPECT_FALSE(crosshair.visible());
  // No step comes between, so disabling the component must hide the image immediately.
  EXPECT_FALSE(image->enabled());
  crosshair.setEnabled(true);
  EXPECT_TRUE(image->enabled());
}

TEST(EnemyHealthDisplay, ShowsTheAimedLivingEnemyOnly) {
  Hud h;
  EnemyHealthDisplay& display = buildEnemyHealthDisplay(h.engine, WidgetParams{}, h.motor);
  Health* enemyHealth = h.enemy->getComponent<Health>();
  enemyHealth->Deal(40, false);
  test::stepFor(h.engine, 2 * test::kStep);  // the controller aims, then the display reads it
  EXPECT_TRUE(display.shown());
  EXPECT_EQ(display.shownHealth(), enemyHealth);
  // 100 - 40 leaves 60 of 100.
  EXPECT_FLOAT_EQ(display.Value, 0.6f);
  EXPECT_FLOAT_EQ(display.fill->fillAmount, 0.6f);

  h.camera->transform().lookAt({10, 1.2f, 10});  // at nothing
  test::stepFor(h.engine, 2 * test::kStep);
  EXPECT_FALSE(display.shown());

  // Aiming at the enemy again before the killing blow leaves his death as the only reason for the
  // display to hide.
  h.camera->transform().lookAt({0, 1.2f, 10});
  enemyHealth->Deal(100, false);
  test::stepFor(h.engine, 2 * test::kStep);
  EXPECT_FALSE(display.shown());
}

TEST(EnemyMarker, FollowsALivingEnemyOnScreen) {
  Hud h;
  EnemyMarker& marker = buildEnemyMarker(h.engine, WidgetParams{}, h.enemy);
  h.engine.step(test::kStep);
  ASSERT_TRUE(marker.shown());
  const glm::vec3 expected = h.camera->worldToScreenPoint(
      h.enemy->getComponent<CharacterMotor>()->headPosition() + marker.worldOffset);
  EXPECT_NEAR(marker.screenPosition().x, expected.x, 1e-3f);
  // The rect is anchored in screen pixels, so it must match the projected point without any
  // scaling.
  EXPECT_NEAR(marker.gameObject().getComponent<RectTransform>()->anchoredPosition.y, expected.y,
              1e-3f);
  EXPECT_NEAR(marker.screenPosition().x, 640.f, 1.f);

  // The enemy is now behind the camera. A plain projection can still put such a point within the
  // screen, so the marker has to check the side as well.
  h.camera->transform().lookAt({0, 1.2f, -20});  // turned away
  h.engine.step(test::kStep);
  EXPECT_FALSE(marker.shown());
  h.camera->transform().lookAt({0, 1.2f, 10});
  h.engine.step(test::kStep);
  EXPECT_TRUE(marker.shown());
  // Killed through the motor without any damage: the marker must heed the motor's state, not only
  // an empty health.
  h.enemy->getComponent<CharacterMotor>()->die();
  h.engine.step(test::kStep);
  EXPECT_FALSE(marker.shown());
}

}  // namespace
}  // namespace cp::kit
