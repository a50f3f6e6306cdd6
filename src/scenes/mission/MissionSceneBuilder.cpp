#include "scenes/mission/MissionSceneBuilder.h"

#include <algorithm>
#include <string>

#include "flow/MenuMusic.h"
#include "menus/Catalogue.h"
#include "mission/AutoMovement.h"
#include "mission/FullScreenAdPause.h"
#include "mission/GamePlay.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelGeometry.h"
#include "mission/LevelNavigation.h"
#include "mission/LevelRoute.h"
#include "mission/Rotator.h"
#include "mission/TargetObjective.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/KitFactory.h"
#include "platform/nav/NavMeshCache.h"
#include "scenes/mission/LevelBuild.h"
#include "scenes/mission/MissionCast.h"
#include "scenes/mission/MissionDressing.h"
#include "scenes/mission/MissionHud.h"
#include "scenes/mission/MissionParts.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// The ambience's loops, under the fight.
constexpr float kWindVolume = 0.6f;
constexpr float kDistantFireVolume = 0.5f;

// The level data never changes within a run, so neither do the meshes built from it: a level's
// mesh is built the first time the level is played and kept for the run (restart, replays).
struct MissionNavMeshes {
  std::unique_ptr<nav::NavMeshCache> cache;
};

}  // namespace

MissionSceneBuilder::MissionSceneBuilder(Engine& engine, const LevelCatalogue& levels,
                                         const Catalogue& shop)
    : engine_(engine), game_(Game::of(engine)), levels_(levels), shop_(shop) {
  const auto count = static_cast<std::size_t>(levels.levelCount());
  std::unique_ptr<nav::NavMeshCache>& cache = game_.service<MissionNavMeshes>().cache;
  if (!cache || cache->slots() != count) cache = std::make_unique<nav::NavMeshCache>(count);
  navMeshes_ = cache.get();
  // Only the level being played needs its mesh; started now, it builds on a worker while the
  // main thread lays out the scene. The level played is the one GamePlay picks. The next
  // level's mesh is started too: it builds while this one is fought, so going on to it after a
  // win does not wait for Recast.
  if (count == 0) return;
  played_ = std::clamp(game_.constants().LevelNo, 1, levels.levelCount());
  for (const int n : {played_, played_ + 1}) {
    if (n > levels.levelCount()) break;
    const LevelFile& level = levels.level(n);
    navMeshes_->request(
        static_cast<std::size_t>(n - 1),
        LevelGeometry::navGeometry(level, levels.arenaOf(level), LevelGeometry::levelOrigin(n)));
  }
}

MissionSceneBuilder::~MissionSceneBuilder() = default;

// ---------------------------------------------------------------- the frame

void MissionSceneBuilder::buildFrame() {
  GameObject& controller = engine_.createObject("GamePlay");
  GamePlay& gp = controller.addComponent<GamePlay>();
  gamePlay_ = gp;
  controller.addComponent<FullScreenAdPause>();

  kit::CameraParams camera;
  gp.thirdPersonCamera =
      kit::buildFollowCamera(engine_, camera, nullptr, MissionParts::missionTypes());
  gp.thirdPersonCamera->fieldOfViewProvider = [&store = game_.settings()] {
    return store.get(keys::kFieldOfView);
  };
  // The sky of the place the mission is fought in.
  if (played_ > 0) {
    const Arena::Look& look = levels_.arenaOf(levels_.level(played_)).look;
    Camera* view = gp.thirdPersonCamera->gameObject().getComponent<Camera>();
    view->skyTop = look.skyTop;
    view->skyHorizon = look.skyHorizon;
  }

  GameObject& positions = engine_.createObject("PositionManager");
  GameObject& levelsRoot = engine_.createObject("LevelManager");
  GameObject& covers = engine_.createObject("CoverManager");
  GameObject& objectiveObject = engine_.createObject("TargetObjective");
  objectiveObject.addComponent<AudioSource>();
  TargetObjective& objective = objectiveObject.addComponent<TargetObjective>();
  objective.levelManager = levelsRoot;
  objective.coverManager = covers;
  objective.okTakeCoverClip = AudioClip{"ok-take-cover", 1.2f};
  objective.nextSoundClip = {AudioClip{"move-up", 1.0f}, AudioClip{"next-position", 1.1f},
                             AudioClip{"go-go-go", 0.9f}};
  objective_ = objective;
  gp.positionManager = positions;
  gp.levelManager = levelsRoot;
  gp.coverManager = covers;

  buildSoundscape();
  MissionHud hud(engine_, gp, shop_);
  hud.buildHud();
  hud.buildPanels();
  cast_ =
      std::make_unique<MissionCast>(engine_, shop_, levels_.table(),
                                    MissionCast::Ties{objective_, hud.crosshair(), hud.allyBar()});
  players_ = cast_->players(game_.options().seed);
  gp.playersManager = players_;
}

void MissionSceneBuilder::buildSoundscape() {
  // Flat loops that start with the scene, briefing included: the field is never silent. The
  // music plays as loud as the menu's (the listener volume the menu's slider sets scales both).
  const auto loop = [&](Transform* parent, const char* name, const ClipName& clip, float volume) {
    AudioSource& s = engine_.createObject(name, parent).addComponent<AudioSource>();
    s.clip = clip.clip();
    s.loop = true;
    s.volume = volume;
    s.playOnAwake = true;
  };
  loop(nullptr, "MissionMusic", clips::kMissionMusic, MenuMusic::kVolume);
  GameObject& ambience = engine_.createObject("Ambience");
  loop(&ambience.transform(), "Wind", clips::kWind, kWindVolume);
  loop(&ambience.transform(), "DistantFire", clips::kDistantFire, kDistantFireVolume);
}

// ---------------------------------------------------------------- one level

void MissionSceneBuilder::buildLevel(int n) {
  const LevelFile& level = levels_.level(n);
  LevelBuild c{.n = n,
               .level = level,
               .arena = levels_.arenaOf(level),
               .origin = LevelGeometry::levelOrigin(n),
               .name = MissionParts::levelName(n),
               .seed = game_.options().seed * 7919 + static_cast<std::uint64_t>(n) * 104729,
               .types = MissionParts::missionTypes(),
               .playerFirst = players_};
  buildMarkers(c);
  MissionDressing::coverSets(engine_, gamePlay_->coverManager->transform(), c);
  // The level's objects: its waves first (the progression counts them by position), then the
  // ground, the enemies' covers and what the kind adds. Prison and allies are built before the
  // enemies so the enemies can aim at them.
  GameObject& levelObject = engine_.createObject(c.name, &gamePlay_->levelManager->transform());
  auto& navigation = levelObject.addComponent<LevelNavigation>();
  navigation.owner = navMeshes_->owner();
  levelObject.setActive(false);
  c.levelObject = &levelObject;
  if (n == played_) playedLevel_ = levelObject;
  if (c.level.hasPrison) {
    MissionDressing::prison(engine_, c);
    cast_->civilians(c);
  }
  for (std::size_t k = 0; k < c.level.waves.size(); ++k) {
    GameObject& wave = engine_.createObject("Wave" + std::to_string(k), &levelObject.transform());
    wave.setActive(false);
    c.waves.push_back(&wave);
  }
  MissionDressing::props(engine_, c);
  cast_->enemies(c);
  if (c.allies) cast_->allies(c);
}

// The start position, and one cover marker per step under the objective.
void MissionSceneBuilder::buildMarkers(LevelBuild& c) {
  MissionParts::marker(engine_, gamePlay_->positionManager->transform(), c.name,
                       c.origin + c.level.start.position, c.level.start.yaw, true);
  GameObject& markers = engine_.createObject(c.name, &objective_->transform());
  for (std::size_t k = 0; k < c.level.steps.size(); ++k) {
    const auto& m = c.level.steps[k].marker;
    GameObject& cover =
        MissionParts::marker(engine_, markers.transform(), "Marker" + std::to_string(k),
                             c.origin + m.position, m.yaw, false);
    // A tile turning on the floor shows where the soldier runs to next.
    GameObject& beacon = engine_.createObject("Beacon", &cover.transform());
    beacon.transform().setLocalPosition({0.f, 0.02f, 0.f});
    beacon.addComponent<Shape>(Shape::Kind::Box, glm::vec3{0.7f, 0.02f, 0.7f},
                               glm::vec4{0.2f, 0.8f, 1.f, 0.8f});
    beacon.addComponent<Rotator>();
  }
}

// ---------------------------------------------------------------- the navigation mesh

void MissionSceneBuilder::attachNavMesh() {
  GameObject* level = playedLevel_.get();
  if (!level) return;
  const auto slot = static_cast<std::size_t>(played_ - 1);
  const nav::NavMesh* mesh = navMeshes_->get(slot);
  if (!mesh) {
    engine_.log().write("Level " + std::to_string(played_) +
                        ": no navigation mesh: " + navMeshes_->failure(slot));
    return;
  }
  level->getComponent<LevelNavigation>()->navMesh = mesh;
  const LevelFile& data = levels_.level(played_);
  if (const LevelRoute route = LevelRoute::walk(data, *mesh, LevelGeometry::levelOrigin(played_));
      !route) {
    engine_.log().write("Level " + std::to_string(played_) + ": " + LevelFile::fileName(played_) +
                        ": " + route.field + ": " + route.reason);
  }
  // Everyone of the level walks it: civilians, enemies, allies and their walks.
  forEachObject(*level, [mesh](GameObject& o) {
    if (auto* motor = o.getComponent<kit::CharacterMotor>()) motor->navMesh = mesh;
    if (auto* walk = o.getComponent<AutoMovement>()) walk->navMesh = mesh;
  });
}

}  // namespace cp
