/*
 * Drives a player soldier and its follow camera through whole engine frames and checks the angles,
 * position and field of view that result. Each test builds its own CameraRig, which owns the
 * engine and keeps raw pointers into its scene. Look input enters through PlayerInput, a frame
 * turns it into yaw and pitch, and the tests read the camera's public fields. Those angles change
 * only when a frame runs, so the tests step the engine between feeding an input and reading yaw or
 * pitch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerInput.h"

namespace cp::kit {
namespace {

struct CameraRig {
  Engine engine;
  GameObject* player = nullptr;
  CharacterMotor* motor = nullptr;
  PlayerInput* input = nullptr;
  PlayerController* controller = nullptr;
  FollowCamera* follow = nullptr;
  float sensitivitySetting = 0.5f;

  explicit CameraRig(std::vector<GunParams> guns = {GunParams{}}) {
    SoldierParams sp;
    sp.guns = std::move(guns);
    player = &buildPlayerSoldier(engine, sp);
    motor = player->getComponent<CharacterMotor>();
    input = player->getComponent<PlayerInput>();
    controller = player->getComponent<PlayerController>();
    follow = &buildFollowCamera(engine, CameraParams{}, motor);
    // The lambda captures this, so a rig has to stay where it was built: a copy would go on
    // reading the first rig's setting. Because the camera asks through a function, a later change
    // to sensitivitySetting takes effect without a rebuild.
    follow->sensitivityProvider = [this] { return sensitivitySetting; };
    engine.step(test::kStep);
  }
};

TEST(FollowCamera, LookInputTurnsItTimesTheGamesSensitivity) {
  CameraRig rig;
  const float yaw = rig.follow->yaw;
  const float pitch = rig.follow->pitch;
  rig.input->addLook({10.f, 4.f});
  rig.engine.step(test::kStep);
  // 10 × 0.5 adds 5 degrees of yaw, while 4 × 0.5 takes 2 off the pitch: positive vertical look
  // lowers it.
  EXPECT_NEAR(rig.follow->yaw, yaw + 5.f, 1e-4f);
  EXPECT_NEAR(rig.follow->pitch, pitch - 2.f, 1e-4f);
  EXPECT_EQ(rig.input->look, glm::vec2(0.f));  // taken

  rig.sensitivitySetting = 0.f;  // the slider at 0 freezes the aim
  rig.input->addLook({10.f, 4.f});
  rig.engine.step(test::kStep);
  EXPECT_NEAR(rig.follow->yaw, yaw + 5.f, 1e-4f);

  rig.sensitivitySetting = 1.f;
  // Negative vertical look raises the pitch, here by far more than the range allows, so the clamp
  // has to stop it at maxPitch.
  rig.input->addLook({0.f, -500.f});
  rig.engine.step(test::kStep);
  EXPECT_FLOAT_EQ(rig.follow->pitch, rig.follow->maxPitch);
}

TEST(FollowCamera, SitsBehindTheShoulderLookingAlongItsYaw) {
  CameraRig rig;
  rig.follow->pitch = 0.f;
  rig.follow->yaw = 90.f;  // looking along +x
  rig.engine.step(test::kStep);
  const glm::vec3 pivot = rig.player->transform().position() + rig.follow->pivotOffset;
  // At yaw 90 forward is +x and right is -z, so the camera backs off along -x and shifts along -z.
  // The zero pitch keeps height out of the sum.
  const glm::vec3 expected =
      pivot - glm::vec3(rig.follow->distance, 0, 0) + glm::vec3(0, 0, -rig.follow->shoulderOffset);
  const glm::vec3 at = rig.follow->transform().position();
  EXPECT_NEAR(glm::length(at - expected), 0.f, 1e-4f);
  EXPECT_NEAR(rig.follow->transform().forward().x, 1.f, 1e-4f);
}

TEST(FollowCamera, FollowHeadingEasesBehindTheRunningCharacterAndIgnoresLook) {
  CameraRig rig;
  rig.follow->yaw = 0.f;
  rig.motor->face({1, 0, 0});  // heading yaw 90
  auto& run = rig.engine.createObject("run").addComponent<test::EveryFrame>();
  run.work = [&] { rig.motor->setMovement({1, 0, 0}, 2.f); };
  rig.input->followHeading = true;
  rig.input->addLook({100.f, 0.f});
  rig.engine.step(test::kStep);
  EXPECT_GT(rig.follow->yaw, 0.f);
  // Applying the look would have added 100 × 0.5 = 50 degrees, so this bound also catches look
  // leaking into heading mode.
  EXPECT_LT(rig.follow->yaw, 45.f);
  test::stepFor(rig.engine, 2.f);
  EXPECT_NEAR(rig.follow->yaw, 90.f, 0.1f);
  EXPECT_EQ(rig.input->look, glm::vec2(0.f));
}

TEST(FollowCamera, ZoomsWhileTheControllerZoomsAndScopesWithAScopedGun) {
  CameraRig rig({GunParams{}, sniperRifleParams()});
  Camera& camera = *rig.follow->camera();
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60.f);
  rig.controller->zoomInput = true;
  test::stepFor(rig.engine, 1.f);
  EXPECT_NEAR(camera.fieldOfView, 20.f, 0.1f);
  rig.controller->scopeInput = true;  // the rifle has no scope of its own
  test::stepFor(rig.engine, 1.f);
  EXPECT_NEAR(camera.fieldOfView, 20.f, 0.1f);
  ASSERT_TRUE(rig.controller->equipWeapon(1));
  test::stepFor(rig.engine, 1.f);
  EXPECT_NEAR(camera.fieldOfView, sniperRifleParams().scopeFieldOfView, 0.1f);
  // scopeInput is still set here: letting go of zoom alone must bring back the full 60 degrees.
  rig.controller->zoomInput = false;
  test::stepFor(rig.engine, 1.f);
  EXPECT_NEAR(camera.fieldOfView, 60.f, 0.1f);
}

TEST(FollowCamera, YawLimitsHoldAFiringPosition) {
  CameraRig rig;
  rig.follow->limitYaw = true;
  rig.follow->yawCentre = 0.f;
  rig.follow->yawRange = 30.f;
  rig.sensitivitySetting = 1.f;
  rig.input->addLook({50.f, 0.f});
  rig.engine.step(test::kStep);
  EXPECT_FLOAT_EQ(rig.follow->yaw, 30.f);
  // The sum starts from the clamped 30, not from 50: 30 - 100 = -70, which the range of 30 either
  // side of the centre cuts to -30.
  rig.input->addLook({-100.f, 0.f});
  rig.engine.step(test::kStep);
  EXPECT_FLOAT_EQ(rig.follow->yaw, -30.f);
}

// The bot and the script's aim feed the look the camera asks for: it turns exactly that far
// whatever the sensitivity and the zoom, and a pause drops it like any other look input.
TEST(FollowCamera, LookForTurnsByTheAskedDegreesThroughTheSameScaling) {
  CameraRig rig;
  rig.sensitivitySetting = 0.3f;
  rig.controller->zoomInput = true;
  test::stepFor(rig.engine, 1.f);  // zoomed in: a look unit turns it less
  EXPECT_LT(rig.follow->lookScale(), 0.3f);
  const float yaw = rig.follow->yaw;
  const float pitch = rig.follow->pitch;
  // lookFor undoes the look scale and the camera applies it again, so the request survives both.
  // anglesAfterLook shows the outcome before any frame has used the input.
  rig.input->addLook(rig.follow->lookFor(7.f, -3.f));
  EXPECT_NEAR(rig.follow->anglesAfterLook().x, yaw + 7.f, 1e-3f);
  rig.input->addLook(rig.follow->lookFor(2.f, 0.f));  // a second feed goes on from the first
  EXPECT_NEAR(rig.follow->anglesAfterLook().x, yaw + 9.f, 1e-3f);
  rig.engine.step(test::kStep);
  EXPECT_NEAR(rig.follow->yaw, yaw + 9.f, 1e-3f);
  EXPECT_NEAR(rig.follow->pitch, pitch - 3.f, 1e-3f);

  rig.engine.setTimeScale(0.f);
  rig.input->addLook(rig.follow->lookFor(20.f, 0.f));
  rig.engine.step(test::kStep);
  EXPECT_NEAR(rig.follow->yaw, yaw + 9.f, 1e-3f) << "paused, the camera holds still";
  EXPECT_EQ(rig.input->look, glm::vec2(0.f));

  // A zero scale has no inverse, so lookFor must answer zero instead of dividing by it.
  rig.sensitivitySetting = 0.f;
  EXPECT_EQ(rig.follow->lookFor(5.f, 5.f), glm::vec2(0.f)) << "no input turns it at 0";
}

}  // namespace
}  // namespace cp::kit
