#pragma once

#include <cstdint>
#include <vector>

#include "mission/LevelFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitParams.h"

namespace cp {

class CharacterHealthBar;
class Engine;
class LevelTable;
class TargetObjective;
class Transform;
struct Catalogue;
struct LevelBuild;

namespace kit {
class Crosshair;
}

// The people of the mission and their guns: every playable character (one is switched on when
// the mission starts), and each level's prisoners, enemies and allies.
class MissionCast {
 public:
  // What the cast hangs on the rest of the scene.
  struct Ties {
    Ref<TargetObjective> objective;   // the players and the ally walk to its markers
    Ref<kit::Crosshair> crosshair;    // the players aim with it
    Ref<CharacterHealthBar> allyBar;  // the ally fills it
  };
  MissionCast(Engine& engine, const Catalogue& shop, const LevelTable& table, Ties ties);

  // One player per playable character, hidden, under a root of their own.
  const std::vector<Ref<GameObject>>& players(std::uint64_t seed);
  // The prisoners with the places they run to once freed, under the level's prison.
  void civilians(LevelBuild& c);
  // Every wave's enemies with their covers and the bars over their heads.
  void enemies(LevelBuild& c);
  // One ally per playable character, and every enemy of the level turned on the ally.
  void allies(LevelBuild& c);

 private:
  kit::EnemyParams enemyParams(const LevelBuild& c, std::size_t wave, std::size_t index,
                               int enemyIndex) const;
  void enemyCover(LevelBuild& c, const LevelFile::Enemy& e, std::size_t wave, std::size_t index);
  void duckBehindCover(LevelBuild& c, GameObject& enemy, const LevelFile::Enemy& e,
                       std::size_t wave, int enemyIndex);
  void healthBillboard(GameObject& enemy);
  void turnOnTheAlly(LevelBuild& c, const std::vector<Ref<GameObject>>& allies);

  Engine& engine_;
  const Catalogue& shop_;
  const LevelTable& table_;  // the enemy kinds and their bodies
  Ties ties_;
  std::vector<Ref<GameObject>> players_;
};

}  // namespace cp
