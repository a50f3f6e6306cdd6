#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitTypes.h"
#include "platform/nav/NavGeometry.h"

namespace cp {

class Engine;
class Game;
class GamePlay;
class TargetObjective;
class CharacterHealthBar;
class LevelCatalogue;
struct LevelFile;
struct Arena;
struct Catalogue;

namespace kit {
class Crosshair;
}
namespace nav {
class NavMesh;
class NavMeshCache;
}  // namespace nav

// Builds the mission scene from data: the controller with its HUD and panels, every playable
// character, and all levels side by side (start positions, level objects with their waves,
// cover sets, cover markers). Only the level played gets its navigation mesh (a Recast build is
// the costly part), built on a worker while the levels are laid out; every other level gets
// its own when it is played. One level per build
// step, so an asynchronous load reports progress as it goes.
class MissionSceneBuilder {
 public:
  // Levels stand this far apart along x, so no shot or probe ever crosses into another.
  static constexpr float kLevelSpacing = 100.f;
  // A level's ground ends this far beyond its furthest character or marker.
  static constexpr float kGroundMargin = 14.f;
  // Where the level's ground ends along z: kGroundMargin beyond its furthest point.
  static float levelExtentZ(const LevelFile& level);

  // Starts the build of the played level's navigation mesh (unless an earlier scene built it).
  MissionSceneBuilder(Engine& engine, const LevelCatalogue& levels, const Catalogue& shop);
  MissionSceneBuilder(const MissionSceneBuilder&) = delete;
  MissionSceneBuilder& operator=(const MissionSceneBuilder&) = delete;

  // The controller, camera, HUD, panels, characters and the empty per-level sets.
  void buildFrame();
  // Level n (1-based): every object of it, not yet on a navigation mesh.
  void buildLevel(int n);
  // The last step: puts the played level's objects on its navigation mesh, waiting for its
  // worker if it is still building (after a step per level it rarely is).
  void attachNavMesh();

  // The level's walkable geometry, placed at its origin.
  static nav::NavGeometry navGeometry(const LevelFile& level, const Arena& arena, glm::vec3 origin);

  static glm::vec3 levelOrigin(int n) {
    return {kLevelSpacing * static_cast<float>(n - 1), 0.f, 0.f};
  }

 private:
  // What the parts of one level share while it is built.
  struct LevelContext {
    LevelContext(const MissionSceneBuilder& builder, int number);
    int n;
    const LevelFile& level;
    const Arena& arena;
    glm::vec3 origin;
    std::string name;
    std::uint64_t seed;
    kit::KitTypes types;
    GameObject* levelObject = nullptr;
    GameObject* props = nullptr;
    GameObject* prison = nullptr;  // with a prison
    GameObject* allies = nullptr;  // with an ally
    std::vector<GameObject*> waves;
    std::vector<Ref<GameObject>> civilians;
    std::vector<Ref<GameObject>> enemies;
    std::vector<Ref<GameObject>> playerFirst;
  };

  void buildSoundscape();
  void buildHud();
  void buildControls(Transform& canvas, CharacterHealthBar& playerBar);
  void buildPanels();
  void buildPlayers();
  void buildMarkers(LevelContext& c);
  void buildCoverSets(LevelContext& c);
  void buildPrison(LevelContext& c);
  void buildProps(LevelContext& c);
  void buildEnemies(LevelContext& c);
  void buildAllies(LevelContext& c);

  Engine& engine_;
  Game& game_;
  const LevelCatalogue& levels_;
  const Catalogue& shop_;
  // The run's meshes, kept by the Game across mission scenes; level objects share ownership
  // of the storage through LevelNavigation::owner.
  nav::NavMeshCache* navMeshes_ = nullptr;
  int played_ = 0;  // the level GamePlay will set up; none without levels
  Ref<GameObject> playedLevel_;

  Ref<GamePlay> gamePlay_;
  Ref<TargetObjective> objective_;
  Ref<GameObject> canvas_;
  Ref<kit::Crosshair> crosshair_;
  Ref<CharacterHealthBar> allyBar_;
  Ref<GameObject> healthLabel_;  // the player's bar's name, hidden with the HUD
  std::vector<Ref<GameObject>> players_;
};

}  // namespace cp
