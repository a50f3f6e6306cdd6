#pragma once

#include <memory>
#include <optional>
#include <string>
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

  // The controller, camera, HUD, panels, characters and the empty per-level sets.
  void buildFrame();
  // Level n (1-based): its navigation mesh and every object of it.
  void buildLevel(int n);

  static glm::vec3 levelOrigin(int n) {
    return {kLevelSpacing * static_cast<float>(n - 1), 0.f, 0.f};
  }

 private:
  void buildHud();
  void buildPanels();
  void buildPlayers();
  std::optional<nav::NavMesh> buildNavMesh(const LevelFile& level, const Arena& arena,
                                           glm::vec3 origin) const;

  Engine& engine_;
  Game& game_;
  const LevelCatalogue& levels_;
  const Catalogue& shop_;
  // The meshes of every level, in one block the levels point into; shared with the level
  // objects so it lives as long as they do.
  std::shared_ptr<std::vector<std::optional<nav::NavMesh>>> meshes_;

  Ref<GamePlay> gamePlay_;
  Ref<TargetObjective> objective_;
  Ref<GameObject> canvas_;
  Ref<kit::Crosshair> crosshair_;
  Ref<CharacterHealthBar> allyBar_;
  std::vector<Ref<GameObject>> players_;
};

}  // namespace cp
