#pragma once

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

class Engine;
class Game;
class GamePlay;
class LevelCatalogue;
class MissionCast;
class TargetObjective;
struct Catalogue;
struct LevelBuild;

namespace nav {
class NavMeshCache;
}

// Builds the mission scene from data, in steps: the frame (the controller with its HUD and
// panels, every playable character), then all levels side by side (start positions, level
// objects with their waves, cover sets, cover markers), one a step so an asynchronous load
// reports progress as it goes, then the played level's navigation mesh. Only the level played
// gets its mesh (a Recast build is the costly part), built on a worker while the levels are
// laid out; every other level gets its own when it is played.
class MissionSceneBuilder {
 public:
  // Starts the build of the played level's navigation mesh (unless an earlier scene built it).
  MissionSceneBuilder(Engine& engine, const LevelCatalogue& levels, const Catalogue& shop);
  ~MissionSceneBuilder();
  MissionSceneBuilder(const MissionSceneBuilder&) = delete;
  MissionSceneBuilder& operator=(const MissionSceneBuilder&) = delete;

  // The controller, camera, HUD, panels, characters and the empty per-level sets.
  void buildFrame();
  // Level n (1-based): every object of it, not yet on a navigation mesh.
  void buildLevel(int n);
  // The last step: puts the played level's objects on its navigation mesh, waiting for its
  // worker if it is still building (after a step per level it rarely is).
  void attachNavMesh();

 private:
  void buildSoundscape();
  void buildMarkers(LevelBuild& c);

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
  std::unique_ptr<MissionCast> cast_;  // made with the frame
  std::vector<Ref<GameObject>> players_;
};

}  // namespace cp
