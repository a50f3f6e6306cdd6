/*
 * Stages a fight between one player and ten enemies, with cover, a camera and widgets, and checks
 * that its frames allocate nothing once it has settled. A driver component works the player's
 * controls from inside each frame, so its own calls are measured along with the engine's. The
 * order matters: build, run three seconds, note the shot totals, and only then start the counter.
 * The shot checks at the end show that the zero came from frames in which both sides kept firing.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/EnemyMarker.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/ObstacleProbe.h"
#include "platform/kit/PlayerInput.h"
#include "support/CountingAllocator.h"

namespace cp::kit {
namespace {

// A fight that never ends: nobody takes damage, so nothing dies or spawns, and every part runs
// its steady-state path each frame.
TEST(KitAllocation, ASteadyFightFrameAllocatesNothing) {
  Engine engine;
  SoldierParams sp;
  sp.guns[0].useProjectile = false;  // projectiles are new objects; this frame makes none
  // The trigger is held for five seconds in all, so a reserve that could run out might end the
  // firing early.
  sp.guns[0].unlimitedReserve = true;
  GameObject& player = buildPlayerSoldier(engine, sp);
  player.getComponent<Health>()->takesDamage = false;
  auto* motor = player.getComponent<CharacterMotor>();
  auto* controller = player.getComponent<PlayerController>();
  auto* input = player.getComponent<PlayerInput>();
  FollowCamera& camera = buildFollowCamera(engine, CameraParams{}, motor);
  camera.sensitivityProvider = [] { return 0.5f; };

  GameObject& canvas = engine.createObject("Canvas");
  WidgetParams w;
  w.parent = &canvas.transform();
  buildHealthBar(engine, w, &player);
  buildAmmoDisplay(engine, w, motor);
  buildEnemyHealthDisplay(engine, w, motor);
  std::vector<EnemyAI*> enemies;
  for (int i = 0; i < 10; ++i) {
    EnemyParams ep;
    // A row at z = 15 with 1.5 between neighbours: i = 0 stands at x = -7.5 and i = 9 at x = 6.
    ep.character.position = {static_cast<float>(i - 5) * 1.5f, 0, 15.f};
    ep.ai.targets = {player};
    ep.ai.projectileVisual = false;
    ep.ai.fireRate = 3.f;
    ep.ai.seed = 100 + static_cast<std::uint64_t>(i);
    GameObject& enemy = buildEnemy(engine, ep);
    enemy.getComponent<Health>()->takesDamage = false;
    enemies.push_back(enemy.getComponent<EnemyAI>());
    buildEnemyMarker(engine, w, &enemy);
  }
  CoverParams cover;
  cover.position = {0, 0.55f, 1.2f};
  buildCover(engine, cover);

  int frame = 0;
  auto& driver = engine.createObject("driver").addComponent<test::EveryFrame>();
  driver.work = [&] {
    ++frame;
    controller->fireInput = true;
    // Look and movement reverse on a fixed cycle, which keeps both busy without letting the player
    // drift off.
    input->addLook({frame % 20 < 10 ? 0.5f : -0.5f, 0.f});
    motor->setMovement({frame % 40 < 20 ? 1.f : -1.f, 0, 0}, 0.5f);
    if (frame % 30 == 0) motor->requestImmediateCoverSearch();
    wayIsFree(player, player.transform().position() + glm::vec3(0, 0.5f, 0), {1, 0, 0}, 0.5f);
  };
  test::stepFor(engine, 3.f);  // warm up: starts, first reloads, scratch buffers sized

  auto enemyShots = [&] {
    int n = 0;
    for (const EnemyAI* ai : enemies) n += ai->shotsFired();
    return n;
  };
  const int playerShotsBefore = motor->gun()->shotsFired();
  const int enemyShotsBefore = enemyShots();

  test::AllocationCounter counter;
  test::stepFor(engine, 2.f);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GT(motor->gun()->shotsFired() - playerShotsBefore, 5);
  // Ten enemies at 3 shots a second can make about 60 shots in 2 seconds; asking for more than 40
  // leaves room for reloads.
  EXPECT_GT(enemyShots() - enemyShotsBefore, 40);
}

}  // namespace
}  // namespace cp::kit
