/*
 * Plays one level with the bot from a throwaway save and prints a running trace to stdout for a
 * person to read. After loading the mission scene, the loop alternates a bot tick with an engine
 * step until the game state leaves none or the frame limit is reached. Two kinds of output
 * interleave: a regular snapshot of the player and living characters, and a line from a health
 * listener whenever a watched civilian or prison door changes.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "app/Bot.h"
#include "app/BotMission.h"
#include "app/Runner.h"
#include "mission/CharacterHealth.h"
#include "mission/GamePlay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/engine/Engine.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"
namespace cp::app {
TEST(BotDebug, Civilians) {
  test::TempDir dir;
  GameOptions o; o.dataDir = dir.path(); o.contentDir = contentDirectory();
  Game game(o);
  registerScenes(game);
  // LEVEL in the environment picks the level, 17 when it is unset; atoi turns text without a
  // leading number into 0.
  int level = std::atoi(std::getenv("LEVEL") ? std::getenv("LEVEL") : "17");
  game.constants().LevelNo = level;
  game.engine().loadScene("GamePlay");
  game.engine().step(1.f/60);
  Bot bot(game);
  bool hooked = false;
  Engine& e = game.engine();
  // At most 36000 steps of 1/60 s, which is 600 s of game time.
  for (int f = 0; f < 60*600 && game.constants().gameState == GameConstantLocal::GameState::none; ++f) {
    bot.tick(); e.step(1.f/60);
    // A snapshot every 300 frames, so 5 s of game time apart.
    if (f % 300 == 0 && GamePlay::current(game) && GamePlay::current(game)->motor()) {
      auto* gp = GamePlay::current(game);
      glm::vec3 p = gp->motor()->transform().position();
      std::printf("t=%.1f player %.1f %.1f %.1f moving %d hp %.0f\n", e.time(), p.x, p.y, p.z, gp->motor()->isMoving(), gp->playerHealth()->health);
      std::vector<CharacterHealth*> all;
      for (GameObject* r : e.roots()) r->getComponentsInChildren(all, false);
      for (CharacterHealth* h : all) if ((h->IsEnemy || h->IsCivilian) && h->health > 0) {
        glm::vec3 q = h->transform().position();
        std::printf("   %s %.1f %.1f %.1f hp %.0f\n", h->gameObject().path().c_str(), q.x, q.y, q.z, h->health);
      }
    }
    // Listeners go on once, in the first frame that has a current GamePlay. A character that is
    // inactive or absent at that moment gets none later.
    if (!hooked && GamePlay::current(game)) {
      std::vector<CharacterHealth*> all;
      for (GameObject* r : e.roots()) r->getComponentsInChildren(all, true);
      for (CharacterHealth* h : all) {
        if (!h->IsCivilian && !h->IsPrisonDoor) continue;
        if (!h->gameObject().activeInHierarchy()) continue;
        std::printf("found %s %s hp %.0f\n", h->IsCivilian ? "civilian" : "lock", h->gameObject().path().c_str(), h->health);
        h->addChangeListener([&e](kit::Health& hh, float prev) {
          // A change without a live attacker object prints "?".
          GameObject* a = hh.lastHit().attacker.get();
          std::printf("t=%.1f %s %.0f -> %.0f by %s\n", e.time(), hh.gameObject().path().c_str(), prev, hh.health, a ? a->path().c_str() : "?");
        });
      }
      hooked = true;
    }
  }
  std::printf("state %s\n", toString(game.constants().gameState));
}
}
