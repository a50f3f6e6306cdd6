#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/nav/NavMesh.h"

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

// Builds the mission scene from data: the controller with its HUD and panels, every playable
// character, and all levels side by side (start positions, level objects with their waves,
// cover sets, cover markers), each level with its own navigation mesh. One level per build
// step, so an asynchronous load reports progress as it goes.
class MissionSceneBuilder {
 public:
  // Levels stand this far apart along x, so no shot or probe ever crosses into another.
  static constexpr float kLevelSpacing = 100.f;
  // A level's ground ends this far beyond its furthest character or marker.
  static constexpr float kGroundMargin = 14.f;

  MissionSceneBuilder(Engine& engine, const LevelCatalogue& levels, const Catalogue& shop);
  // Waits for the mesh builds still running.
  ~MissionSceneBuilder();
  MissionSceneBuilder(const MissionSceneBuilder&) = delete;
  MissionSceneBuilder& operator=(const MissionSceneBuilder&) = delete;

  // The controller, camera, HUD, panels, characters and the empty per-level sets.
  void buildFrame();
  // Level n (1-based): its navigation mesh and every object of it.
  void buildLevel(int n);

  // The level's walkable geometry, placed at its origin.
  static nav::NavGeometry navGeometry(const LevelFile& level, const Arena& arena, glm::vec3 origin);

  static glm::vec3 levelOrigin(int n) {
    return {kLevelSpacing * static_cast<float>(n - 1), 0.f, 0.f};
  }

 private:
  void buildHud();
  void buildPanels();
  void buildPlayers();
  // Starts building every level's mesh on worker threads; buildLevel takes each when done.
  void startNavMeshes();
  const nav::NavMesh* takeNavMesh(int n);

  Engine& engine_;
  Game& game_;
  const LevelCatalogue& levels_;
  const Catalogue& shop_;
  // The meshes of every level, in one block the levels point into; shared with the level
  // objects so it lives as long as they do.
  std::shared_ptr<std::vector<std::optional<nav::NavMesh>>> meshes_;
  // Recast builds are independent per level and take most of the scene's build time, so they
  // run side by side while the main thread lays out the objects.
  std::vector<nav::NavGeometry> geometries_;
  std::vector<std::promise<nav::NavMeshBuildResult>> meshPromises_;
  std::vector<std::future<nav::NavMeshBuildResult>> meshFutures_;
  std::vector<int> buildOrder_;  // level indexes, in the order the workers take them
  std::atomic<int> nextMesh_{0};
  bool reuseMeshes_ = false;  // an earlier mission scene of this run built them
  int taken_ = 0;
  std::vector<std::thread> workers_;

  Ref<GamePlay> gamePlay_;
  Ref<TargetObjective> objective_;
  Ref<GameObject> canvas_;
  Ref<kit::Crosshair> crosshair_;
  Ref<CharacterHealthBar> allyBar_;
  std::vector<Ref<GameObject>> players_;
};

}  // namespace cp
