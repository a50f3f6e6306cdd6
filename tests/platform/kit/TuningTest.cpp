/*
 * Plays whole fights in a headless engine and checks how hard they come out, so that changed
 * default parameters show up as a failed test. fight() builds a player, a crate and a wave, lets a
 * bot steer through the normal input components, and steps until the wave or the player is dead or
 * time runs out. The tests then compare the Outcome of an easy wave with fixed bounds and with
 * that of a harder wave.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KitTestSupport.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerInput.h"

namespace cp::kit {
namespace {

struct WaveSetup {
  int enemies;
  float enemyHealth;
  AiParams ai;
};

struct Outcome {
  // Set only when the last enemy died within the limit; seconds stays 0 otherwise, so check this
  // before trusting it.
  bool cleared = false;
  float seconds = 0.f;
  float playerHealth = 0.f;
};

// The player behind a crate facing a wave in the open, played by the simplest bot: look at the
// first living enemy through the same look input a person uses, hold fire while on target.
Outcome fight(const WaveSetup& setup, float limitSeconds) {
  Engine engine;
  GameObject& player = buildPlayerSoldier(engine, SoldierParams{});
  auto* motor = player.getComponent<CharacterMotor>();
  auto* input = player.getComponent<PlayerInput>();
  auto* controller = player.getComponent<PlayerController>();
  auto* health = player.getComponent<Health>();
  CoverParams cover;
  cover.position = {0, 0.55f, 1.0f};
  buildCover(engine, cover);
  FollowCamera& camera = buildFollowCamera(engine, CameraParams{}, motor);
  const float sensitivity = 0.5f;
  camera.sensitivityProvider = [=] { return sensitivity; };

  std::vector<GameObject*> wave;
  for (int i = 0; i < setup.enemies; ++i) {
    EnemyParams ep;
    // The integer halving centres the row: 5 enemies stand at x = -6, -3, 0, 3, 6, with z cycling
    // through 16, 20 and 24.
    ep.character.position = {static_cast<float>(i - setup.enemies / 2) * 3.f, 0,
                             16.f + static_cast<float>(i % 3) * 4.f};
    ep.character.yawDegrees = 180.f;
    ep.character.maxHealth = ep.character.health = setup.enemyHealth;
    ep.ai = setup.ai;
    ep.ai.targets = {player};
    ep.ai.seed = 11 + static_cast<std::uint64_t>(i);
    wave.push_back(&buildEnemy(engine, ep));
  }
  engine.step(test::kStep);
  motor->requestImmediateCoverSearch();

  auto& bot = engine.createObject("bot").addComponent<test::EveryFrame>();
  bot.work = [&] {
    GameObject* foe = nullptr;
    for (GameObject* e : wave) {
      if (e->getComponent<CharacterMotor>()->isAlive()) {
        foe = e;
        break;
      }
    }
    // Released first each frame, so the trigger is not left held once no enemy lives.
    controller->fireInput = false;
    if (!foe) return;
    const glm::vec3 aim = foe->transform().position() + glm::vec3(0, 1.2f, 0);
    const glm::vec3 from = camera.transform().position();
    const glm::vec3 dir = glm::normalize(aim - from);
    const float wantYaw = glm::degrees(std::atan2(dir.x, dir.z));
    const float wantPitch = glm::degrees(std::asin(-dir.y));
    // Takes the short way round: wanting 170 at yaw -170 gives 340, which becomes a turn of -20.
    const float turnYaw = std::remainder(wantYaw - camera.yaw, 360.f);
    // Dividing cancels the camera's sensitivity: a 10 degree turn is sent as 20 units at 0.5.
    input->addLook({turnYaw / sensitivity, -(wantPitch - camera.pitch) / sensitivity});
    // Both vectors have unit length, so this means within 0.02 radians, a little over one degree.
    controller->fireInput = glm::dot(camera.transform().forward(), dir) > std::cos(0.02f);
  };

  Outcome out;
  const int frames = static_cast<int>(limitSeconds / test::kStep);
  for (int f = 0; f < frames && motor->isAlive(); ++f) {
    engine.step(test::kStep);
    bool anyAlive = false;
    for (GameObject* e : wave) anyAlive |= e->getComponent<CharacterMotor>()->isAlive();
    if (!anyAlive) {
      out.cleared = true;
      out.seconds = static_cast<float>(f) * test::kStep;
      break;
    }
  }
  out.playerHealth = health->health;
  return out;
}

TEST(Tuning, TheDefaultsLetASimpleBotClearAnEarlyWaveFromCover) {
  const Outcome early = fight({5, 100.f, AiParams{}}, 60.f);
  EXPECT_TRUE(early.cleared);
  EXPECT_LT(early.seconds, 20.f);
  EXPECT_GE(early.playerHealth, 50.f);
}

TEST(Tuning, LaterLevelsGetHarderThroughParametersAlone) {
  const Outcome early = fight({5, 100.f, AiParams{}}, 60.f);
  AiParams sharp;
  sharp.damage = 6.f;
  sharp.fireRate = 0.8f;
  sharp.accuracy = 0.6f;
  sharp.accuracyAtRange = 0.2f;
  sharp.reactionTime = 0.8f;
  const Outcome late = fight({8, 150.f, sharp}, 60.f);
  EXPECT_LT(late.playerHealth, early.playerHealth - 30.f);
  // An uncleared wave reports 0 seconds, which would fail this comparison although the wave was
  // harder.
  if (late.cleared) {
    EXPECT_GT(late.seconds, early.seconds);
  }
}

}  // namespace
}  // namespace cp::kit
