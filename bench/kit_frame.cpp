// One frame of a firefight: the player aiming and firing from cover, ten enemies firing back,
// the follow camera and the HUD, over a yard of crates. Nothing takes damage, so the fight
// never ends and every frame is the steady state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/ObstacleProbe.h"
#include "platform/kit/PlayerInput.h"

namespace {

using namespace cp;
using namespace cp::kit;

// Times one engine step of a staged fight. Fight's constructor builds the player first, because
// the camera, the HUD and the enemies' target list all take the player or its motor, then adds
// enemies, crates and a Driver. From then on the Driver's update feeds fire, look and movement
// into the player on each step, and the benchmark loop does nothing but step the engine.
class Driver : public Behaviour {
 public:
  CharacterMotor* motor = nullptr;
  PlayerController* controller = nullptr;
  PlayerInput* input = nullptr;
  int frame = 0;
  void update() override {
    ++frame;
    controller->fireInput = true;
    // Look flips sign every 10 frames and the strafe below every 20, so over 40 frames both sum to
    // zero and the player neither spins round nor wanders off.
    input->addLook({frame % 20 < 10 ? 0.5f : -0.5f, 0.f});
    motor->setMovement({frame % 40 < 20 ? 1.f : -1.f, 0, 0}, 0.5f);
    // The answer is dropped: the probe adds its cost to the frame but does not steer the motor.
    wayIsFree(motor->gameObject(), motor->transform().position() + glm::vec3(0, 0.5f, 0),
              {1, 0, 0}, 0.5f);
  }
};

struct Fight {
  Engine engine;

  Fight(int enemies, bool projectiles) {
    SoldierParams sp;
    sp.guns[0].useProjectile = projectiles;
    sp.guns[0].unlimitedReserve = true;
    GameObject& player = buildPlayerSoldier(engine, sp);
    player.getComponent<Health>()->takesDamage = false;
    auto* motor = player.getComponent<CharacterMotor>();
    FollowCamera& camera = buildFollowCamera(engine, CameraParams{}, motor);
    camera.sensitivityProvider = [] { return 0.5f; };
    GameObject& canvas = engine.createObject("Canvas");
    WidgetParams w;
    w.parent = &canvas.transform();
    buildHealthBar(engine, w, &player);
    buildAmmoDisplay(engine, w, motor);
    buildEnemyHealthDisplay(engine, w, motor);
    for (int i = 0; i < enemies; ++i) {
      EnemyParams ep;
      // Integer halving sets the row: 10 enemies stand from x = -7.5 to 6, 30 from -22.5 to 21.
      ep.character.position = {static_cast<float>(i - enemies / 2) * 1.5f, 0, 15.f};
      ep.ai.targets = {player};
      ep.ai.projectileVisual = projectiles;
      ep.ai.fireRate = 1.f;
      ep.ai.seed = 100 + static_cast<std::uint64_t>(i);
      GameObject& enemy = buildEnemy(engine, ep);
      enemy.getComponent<Health>()->takesDamage = false;
      buildEnemyMarker(engine, w, &enemy);
    }
    for (int i = 0; i < 40; ++i) {
      CoverParams c;
      // Eight columns by five rows: i = 39 gives column 7, row 4, so x = 14, z = 20.
      c.position = {static_cast<float>(i % 8) * 4.f - 14.f, 0.55f, static_cast<float>(i / 8) * 5.f};
      buildCover(engine, c);
    }
    auto& driver = engine.createObject("driver").addComponent<Driver>();
    driver.motor = motor;
    driver.controller = player.getComponent<PlayerController>();
    driver.input = player.getComponent<PlayerInput>();
    // Three simulated seconds run here, before the timed loop starts.
    for (int i = 0; i < 180; ++i) engine.step(1.f / 60.f);
  }
};

void BM_FightFrame(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) fight.engine.step(1.f / 60.f);
}
BENCHMARK(BM_FightFrame)
    ->ArgNames({"enemies", "projectiles"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({30, 1});

}  // namespace

BENCHMARK_MAIN();
