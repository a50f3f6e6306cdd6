#include "scenes/MissionSceneBuilder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <string>

#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "mission/ActivateAllySoldier.h"
#include "mission/AllyHealthSetting.h"
#include "mission/CameraFacingBillboard.h"
#include "mission/CharacterHealth.h"
#include "mission/CharacterHealthBar.h"
#include "mission/CivilianAutoMovement.h"
#include "mission/EnablePlayerGun.h"
#include "mission/FollowBulletGun.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/GamePlay.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelNavigation.h"
#include "mission/LevelRoute.h"
#include "mission/MissionEnemyAI.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/PrisonDoorHandler.h"
#include "mission/RusherMovement.h"
#include "mission/SniperAim.h"
#include "mission/TargetObjective.h"
#include "monetisation/RewardedVideoButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MenuWidgets.h"
#include "state/Game.h"

namespace cp {

namespace {

using W = MenuWidgets;

// By enemy kind: the rifleman in red-brown, the sniper in a dark hunter's green, the rusher in
// a loud orange, so a player tells them apart at a glance.
const glm::vec4 kEnemyColours[LevelFile::kEnemyKinds]{
    {0.55f, 0.2f, 0.18f, 1.f}, {0.2f, 0.3f, 0.2f, 1.f}, {0.85f, 0.45f, 0.1f, 1.f}};
const glm::vec4 kLaserColour{1.f, 0.15f, 0.1f, 0.85f};
// A sniper holds his accuracy far out; the others' falls off towards their range.
constexpr float kSniperFalloff = 0.85f;
constexpr float kFalloff = 0.4f;
constexpr float kSniperReaction = 2.f;
const glm::vec4 kCivilianColour{0.85f, 0.8f, 0.45f, 1.f};
const glm::vec4 kAllyColour{0.25f, 0.4f, 0.7f, 1.f};
const glm::vec4 kDoorColour{0.3f, 0.3f, 0.32f, 1.f};

constexpr float kCivilianHealth = 200.f;
constexpr float kFollowBulletSpeed = 15.f;

std::string twoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string levelName(int n) { return "Level" + twoDigits(n); }

glm::quat yawRotation(float degrees) { return eulerToQuat({0.f, degrees, 0.f}); }

GameObject& marker(Engine& engine, Transform& parent, const std::string& name, glm::vec3 position,
                   float yaw, bool active) {
  GameObject& m = engine.createObject(name, &parent);
  m.transform().setPosition(position);
  m.transform().setRotation(yawRotation(yaw));
  m.setActive(active);
  return m;
}

GameObject& solidBox(Engine& engine, Transform& parent, const std::string& name,
                     const LevelBox& box, glm::vec3 origin, glm::vec4 colour) {
  GameObject& o = engine.createObject(name, &parent);
  o.transform().setPosition(origin + box.center);
  o.addComponent<Shape>(Shape::Kind::Box, box.size, colour);
  o.addComponent<physics::BoxCollider>(box.size);
  return o;
}

// The ground ends a margin beyond the level's furthest point, so a short level builds a small
// mesh.
float levelExtentZ(const LevelFile& level) {
  float z = level.start.position.z;
  for (const auto& s : level.steps) z = std::max(z, s.marker.position.z);
  for (const auto& w : level.waves) {
    for (const auto& e : w) z = std::max(z, e.pose.position.z);
  }
  if (level.hasPrison) {
    for (const auto& b : level.prison.cell) z = std::max(z, b.center.z + b.size.z * 0.5f);
  }
  if (level.hasAlly) z = std::max(z, level.ally.pose.position.z);
  return z + MissionSceneBuilder::kGroundMargin;
}

// Cuts a box at the level's far end; none when it lies wholly beyond.
std::optional<LevelBox> cropBox(LevelBox box, float maxZ) {
  const float lo = box.center.z - box.size.z * 0.5f;
  float hi = box.center.z + box.size.z * 0.5f;
  if (lo >= maxZ) {
    // A wall across the far end still closes the level: move it to the cut.
    if (box.size.x > box.size.z) {
      box.center.z = maxZ + box.size.z * 0.5f;
      return box;
    }
    return std::nullopt;
  }
  hi = std::min(hi, maxZ);
  box.center.z = (lo + hi) * 0.5f;
  box.size.z = hi - lo;
  return box;
}

kit::GunParams gunParams(const GunDetails& gun, std::size_t index, bool marksman,
                         std::uint64_t seed) {
  kit::GunParams p;
  p.name = "Gun" + std::to_string(index + 1);
  p.damage = 22.f + 50.f * gun.damageVar;
  p.fireRate = 2.f + 8.f * gun.fireRateVar;
  p.clipSize = 8 + static_cast<int>(40.f * gun.clipSizeVar);
  p.reserveAmmo = 50 * p.clipSize;
  p.reloadTime = 2.2f - 1.2f * gun.stabilityVar;
  p.spread = 1.2f * (1.f - gun.accuracyVar);
  if (marksman) {
    // The sniper's hands: every gun scoped, steadier and harder hitting.
    p.scopeFieldOfView = 15.f;
    p.damage *= 1.5f;
    p.spread *= 0.25f;
  }
  p.seed = seed + index;
  return p;
}

kit::KitTypes missionTypes() {
  kit::KitTypes types;
  types.useHealth<CharacterHealth>()
      .useEnemyAI<MissionEnemyAI>()
      .useGun<FollowBulletGun>()
      .useProjectile<FollowBulletProjectile>()
      .useHealthBar<CharacterHealthBar>();
  return types;
}

CharacterHealth& roleOf(GameObject& character) {
  auto* health = character.getComponent<CharacterHealth>();
  return *health;
}

// The follow-bullet template of a gun: a copy of its projectile that slows time for the kill
// shot, with a visible round to follow.
void addFollowBullet(Engine& engine, FollowBulletGun& gun) {
  GameObject* templ = gun.projectileTemplate.get();
  if (!templ) return;
  GameObject& follow = engine.instantiate(*templ, &gun.transform());
  follow.setName("BulletFollow");
  follow.setActive(false);
  if (auto* projectile = follow.getComponent<FollowBulletProjectile>()) {
    projectile->FollowBullet = true;
    projectile->speed = kFollowBulletSpeed;
    GameObject& round = engine.createObject("Bullet", &follow.transform());
    round.addComponent<Shape>(Shape::Kind::Capsule, glm::vec3{0.03f, 0.08f, 0.03f},
                              glm::vec4{0.9f, 0.75f, 0.2f, 1.f});
    projectile->bullet = round;
  }
  gun.BulletFollow = follow;
}

// The level data never changes within a run, so neither do the meshes built from it: the
// first mission scene builds them, every later load (restart, next level) reuses them.
struct MissionNavMeshCache {
  std::shared_ptr<std::vector<std::optional<nav::NavMesh>>> meshes;
  int built = 0;
};

// The revival and the extra time are paid for with a rewarded video: the button shows one and
// the reward notification runs `payout`.
void paidByVideo(Button& button, const std::string& readyText, std::function<void()> payout) {
  auto& video = button.gameObject().addComponent<RewardedVideoButton>();
  if (Transform* label = button.transform().findChild("Label")) {
    video.label = label->gameObject().getComponent<Text>();
  }
  video.readyText = readyText;
  video.payout = std::move(payout);
  button.onClick("OnClickWatchVideo", video, &RewardedVideoButton::OnClickWatchVideo);
}

}  // namespace

MissionSceneBuilder::MissionSceneBuilder(Engine& engine, const LevelCatalogue& levels,
                                         const Catalogue& shop)
    : engine_(engine), game_(Game::of(engine)), levels_(levels), shop_(shop) {
  MissionNavMeshCache& cache = game_.service<MissionNavMeshCache>();
  if (cache.meshes && cache.built == levels.levelCount()) {
    meshes_ = cache.meshes;
    reuseMeshes_ = true;
  } else {
    meshes_ = std::make_shared<std::vector<std::optional<nav::NavMesh>>>(
        static_cast<std::size_t>(levels.levelCount()));
  }
}

// ---------------------------------------------------------------- the frame

void MissionSceneBuilder::buildFrame() {
  startNavMeshes();
  GameObject& controller = engine_.createObject("GamePlay");
  GamePlay& gp = controller.addComponent<GamePlay>();
  gamePlay_ = gp;

  kit::CameraParams camera;
  gp.thirdPersonCamera = kit::buildFollowCamera(engine_, camera, nullptr, missionTypes());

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

  buildHud();
  buildPanels();
  buildPlayers();
}

void MissionSceneBuilder::buildHud() {
  GamePlay& gp = *gamePlay_;
  GameObject& canvas = W::canvas(engine_, "Canvas");
  canvas_ = canvas;
  gp.canvasObject = canvas;
  Transform& c = canvas.transform();
  const kit::KitTypes types = missionTypes();

  // Timer, with the animation and warning sound of its last half minute.
  Text& timer = W::text(engine_, c, "TimeText", "00:00", {0.f, 320.f}, 34, {200.f, 44.f});
  timer.gameObject().addComponent<Animator>().setEnabled(false);
  AudioSource& warning = timer.gameObject().addComponent<AudioSource>();
  warning.clip = AudioClip{"time-warning", 1.f};
  warning.loop = true;
  gp.timeText = timer;
  gp.enemyCount = W::text(engine_, c, "EnemyCount", "0", {520.f, 320.f}, 30, {160.f, 40.f});
  gp.currentCash = W::text(engine_, c, "CurrentCash", "x0", {-520.f, 320.f}, 26, {200.f, 40.f});

  kit::WidgetParams crosshairParams;
  crosshairParams.name = "Crosshair";
  crosshairParams.parent = &c;
  crosshairParams.size = {40.f, 40.f};
  kit::Crosshair& crosshair = kit::buildCrosshair(engine_, crosshairParams);
  crosshair_ = crosshair;
  gp.crosshair = crosshair;

  kit::WidgetParams barParams;
  barParams.name = "HealthBar";
  barParams.parent = &c;
  barParams.anchoredPosition = {-470.f, 280.f};
  barParams.size = {300.f, 22.f};
  barParams.color = {0.3f, 0.85f, 0.35f, 1.f};
  auto& playerBar =
      static_cast<CharacterHealthBar&>(kit::buildHealthBar(engine_, barParams, nullptr, types));
  playerBar.PlayerHealthBar = playerBar.fill;
  playerBar.playerHealthPercentage = W::text(engine_, playerBar.transform(), "HealthPercentage",
                                             "100%", {190.f, 0.f}, 20, {80.f, 24.f});
  gp.healthBar = playerBar;

  kit::WidgetParams allyParams = barParams;
  allyParams.name = "AllyHealthBar";
  allyParams.anchoredPosition = {-470.f, 250.f};
  allyParams.color = {0.3f, 0.55f, 0.95f, 1.f};
  auto& allyBar =
      static_cast<CharacterHealthBar&>(kit::buildHealthBar(engine_, allyParams, nullptr, types));
  allyBar.audioSource = allyBar.gameObject().addComponent<AudioSource>();
  allyBar.audioClips = {AudioClip{"ally-under-fire", 1.4f}, AudioClip{"cover-me", 1.1f}};
  allyBar.gameObject().setActive(false);
  allyBar_ = allyBar;

  kit::WidgetParams ammoParams;
  ammoParams.name = "Ammo";
  ammoParams.parent = &c;
  ammoParams.anchoredPosition = {520.f, -300.f};
  gp.gunAmmo = kit::buildAmmoDisplay(engine_, ammoParams);
  kit::WidgetParams enemyParams;
  enemyParams.name = "EnemyHealth";
  enemyParams.parent = &c;
  enemyParams.anchoredPosition = {0.f, 270.f};
  enemyParams.color = {0.9f, 0.25f, 0.2f, 1.f};
  gp.enemyHealth = kit::buildEnemyHealthDisplay(engine_, enemyParams);

  // The controls, hidden together during the slow-motion shot.
  GameObject& controls = W::node(engine_, c, "Controls", {0.f, 0.f}, {1280.f, 720.f});
  Transform& k = controls.transform();
  Button& fire = W::button(engine_, k, "Fire", "Fire", {520.f, -180.f}, {140.f, 140.f});
  fire.onPressDown("OnFireDown", gp, &GamePlay::OnFireDown);
  fire.onRelease("OnFireUp", gp, &GamePlay::OnFireUp);
  W::button(engine_, k, "Zoom", "Zoom", {360.f, -230.f}, {110.f, 70.f})
      .onClick("OnClickZoom", gp, &GamePlay::OnClickZoom);
  W::button(engine_, k, "Reload", "Reload", {360.f, -140.f}, {110.f, 70.f})
      .onClick("OnClickReload", gp, &GamePlay::OnClickReload);
  Button& grenade = W::button(engine_, k, "Grenade", "Grenade", {-520.f, -180.f}, {130.f, 70.f});
  grenade.onClick("OnClickGrenade", gp, &GamePlay::OnClickGrenade);
  gp.grenadeText =
      W::text(engine_, grenade.transform(), "GrenadeText", "0", {50.f, 30.f}, 20, {40.f, 24.f});
  Button& medic = W::button(engine_, k, "Medic", "Medic", {-520.f, -270.f}, {130.f, 70.f});
  medic.onClick("OnClickMedic", gp, &GamePlay::OnClickMedic);
  playerBar.medicButton = medic.gameObject().addComponent<Animator>();
  gp.medicText =
      W::text(engine_, medic.transform(), "MedicText", "0", {50.f, 30.f}, 20, {40.f, 24.f});
  W::button(engine_, k, "Pause", "II", {600.f, 320.f}, {60.f, 60.f})
      .onClick("OnClickPause", gp, &GamePlay::OnClickPause);
  W::button(engine_, k, "Store", "Store", {-380.f, 320.f}, {110.f, 50.f})
      .onClick("onClickInGameStore", gp, &GamePlay::onClickInGameStore);
  W::button(engine_, k, "InAppStore", "Cash", {-270.f, 320.f}, {110.f, 50.f})
      .onClick("OnClickInGameInAppStore", gp, &GamePlay::OnClickInGameInAppStore);
  Button& extra = W::button(engine_, c, "WatchVideoForTime", "+Time", {0.f, 270.f}, {140.f, 44.f});
  paidByVideo(extra, "+Time", [ref = Ref<GamePlay>(gp)] {
    if (GamePlay* g = ref.get()) g->AdRewardedVideoTime();
  });
  extra.gameObject().setActive(false);
  gp.watchVideoForTimeButton = extra.gameObject();

  GameObject& slider = W::node(engine_, k, "SenstivitySlider", {-520.f, 200.f}, {200.f, 24.f});
  Slider& s = slider.addComponent<Slider>();
  s.addListener("onSensetivitySliderChange", [ref = Ref<GamePlay>(gp)](float) {
    if (GamePlay* g = ref.get()) g->onSensetivitySliderChange();
  });
  gp.senstivitySlider = s;

  gp.enableDisableObjects = {controls, gp.enemyHealth->gameObject()};
  gp.enableDisableImages.clear();
  std::vector<Image*> images;
  playerBar.gameObject().getComponentsInChildren(images, true);
  for (Image* i : images) gp.enableDisableImages.emplace_back(i);

  // Portraits, one per playable character.
  GameObject& portraits = W::node(engine_, c, "PlayerImages", {-600.f, 280.f}, {60.f, 60.f});
  for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
    GameObject& p = W::panel(engine_, portraits.transform(), "Portrait" + std::to_string(i),
                             {0.f, 0.f}, {60.f, 60.f}, false);
    p.getComponent<Image>()->sprite = shop_.characters[i].characterName;
  }
  gp.PlayerImages = portraits;

  GameObject& banner = W::node(engine_, c, "HeadshotAnim", {0.f, 120.f}, {400.f, 60.f});
  banner.addComponent<Text>("HEADSHOT!").fontSize = 48;
  banner.addComponent<Animator>().play("Headshot");
  banner.setActive(false);
  gp.headshotAnim = banner;
}

void MissionSceneBuilder::buildPanels() {
  GamePlay& gp = *gamePlay_;
  Transform& c = canvas_->transform();

  GameObject& objective = W::panel(engine_, c, "ObjectivePanel", {0.f, 0.f}, {900.f, 500.f}, false);
  gp.missionStatement = W::text(engine_, objective.transform(), "MissionStatement", "",
                                {0.f, 150.f}, 28, {820.f, 90.f});
  gp.secondaryMissionStatement =
      W::text(engine_, objective.transform(), "SecondaryMissionStatement", "", {0.f, 0.f}, 22,
              {820.f, 160.f});
  W::button(engine_, objective.transform(), "Ok", "OK", {0.f, -180.f})
      .onClick("OnClickObjectivePanelOk", gp, &GamePlay::OnClickObjectivePanelOk);
  gp.ObjectivePanel = objective;

  GameObject& pause = W::panel(engine_, c, "PausePanel", {0.f, 0.f}, {600.f, 480.f}, false);
  W::text(engine_, pause.transform(), "Title", "Paused", {0.f, 170.f}, 40);
  W::button(engine_, pause.transform(), "Resume", "Resume", {0.f, 60.f})
      .onClick("OnClickResume", gp, &GamePlay::OnClickResume);
  W::button(engine_, pause.transform(), "Restart", "Restart", {0.f, -30.f})
      .onClick("OnClickRestart", gp, &GamePlay::OnClickRestart);
  W::button(engine_, pause.transform(), "MainMenu", "Main Menu", {0.f, -120.f})
      .onClick("OnClickMainMenu", gp, &GamePlay::OnClickMainMenu);
  gp.PausePanel = pause;

  GameObject& revive = W::panel(engine_, c, "RewardScreen", {0.f, 0.f}, {700.f, 400.f}, false);
  W::text(engine_, revive.transform(), "Title", "You are down! Revive?", {0.f, 120.f}, 34,
          {640.f, 50.f});
  paidByVideo(W::button(engine_, revive.transform(), "Revive", "Revive", {-150.f, -80.f}), "Revive",
              [ref = Ref<GamePlay>(gp)] {
                if (GamePlay* g = ref.get()) g->GiveReward();
              });
  W::button(engine_, revive.transform(), "NoThanks", "No Thanks", {150.f, -80.f})
      .onClick("reviveNo", gp, &GamePlay::reviveNo);
  gp.rewardScreen = revive;

  // The medic-and-grenade store; closing it brings back the crosshair and the time.
  AudioSource& click = W::clickSound(engine_, c);
  InGameStore& store = W::inGameStorePanel(engine_, c, shop_, click);
  store.crosshair = Ref<Component>(crosshair_.get());
  gp.inGameStore = store.gameObject();

  // The second store panel: a close button now; the cash-pack shop is hung under "Content".
  GameObject& inApp = W::panel(engine_, c, "InGameInAppStore", {0.f, 0.f}, {1000.f, 600.f}, false);
  W::text(engine_, inApp.transform(), "Title", "Get Cash", {0.f, 250.f}, 36);
  W::node(engine_, inApp.transform(), "Content", {0.f, 0.f}, {900.f, 420.f});
  W::button(engine_, inApp.transform(), "Close", "Close", {380.f, -250.f})
      .onClick("OnClickInGameInAppStoreClose", gp, &GamePlay::OnClickInGameInAppStoreClose);
  gp.inGameinAppStore = inApp;

  const MenuWidgets::Loading loading = W::loadingScreen(engine_, c);
  gp.loadingScreen = loading.screen;
  gp.loadingBar = loading.bar;
}

void MissionSceneBuilder::buildPlayers() {
  GamePlay& gp = *gamePlay_;
  GameObject& playersRoot = engine_.createObject("PlayersManager");
  const kit::KitTypes types = missionTypes();
  const std::size_t count = shop_.characters.size();
  const std::uint64_t seed = game_.options().seed;
  for (std::size_t i = 0; i < count; ++i) {
    const CharacterDetails& details = shop_.characters[i];
    const bool marksman = i + 1 == count;
    kit::SoldierParams params;
    params.character.name = "Player" + std::to_string(i);
    params.character.parent = &playersRoot.transform();
    params.character.active = false;
    params.character.maxHealth = 120.f + 160.f * details.hpVar;
    params.character.health = params.character.maxHealth;
    params.character.runSpeed = 3.f + 1.5f * details.speedVar;
    params.character.sprintSpeed = 5.f + 3.f * details.speedVar;
    params.character.bodyColor = {0.3f, 0.45f + 0.1f * static_cast<float>(i), 0.3f, 1.f};
    params.guns.clear();
    for (std::size_t g = 0; g < shop_.guns.size(); ++g) {
      params.guns.push_back(gunParams(shop_.guns[g], g, marksman, seed * 131 + i * 17));
    }
    params.equipped = 0;
    params.crosshair = crosshair_;
    GameObject& player = kit::buildPlayerSoldier(engine_, params, types);
    roleOf(player).IsPlayer = true;
    if (auto* inventory = player.getComponent<kit::Inventory>()) {
      for (const Ref<kit::Gun>& gun : inventory->weapons) {
        if (auto* follow = dynamic_cast<FollowBulletGun*>(gun.get())) {
          addFollowBullet(engine_, *follow);
        }
      }
    }
    PlayerAutoMovement& walk = player.addComponent<PlayerAutoMovement>();
    walk._targetObjective = objective_;
    player.addComponent<EnablePlayerGun>();
    players_.emplace_back(player);
  }
  gp.playersManager = players_;
}

// ---------------------------------------------------------------- one level

nav::NavGeometry MissionSceneBuilder::navGeometry(const LevelFile& level, const Arena& arena,
                                                  glm::vec3 origin) {
  const float maxZ = levelExtentZ(level);
  nav::NavGeometry geometry;
  for (const Arena::Floor& f : arena.floors) {
    if (f.min.y >= maxZ) continue;
    geometry.addFloor(origin.x + f.min.x, origin.z + f.min.y, origin.x + f.max.x,
                      origin.z + std::min(f.max.y, maxZ), f.y);
  }
  const auto solid = [&](const LevelBox& b, bool walkableTop) {
    geometry.addBox(origin + b.center, b.size * 0.5f, walkableTop);
  };
  for (const LevelBox& b : arena.blocks) {
    if (auto cropped = cropBox(b, maxZ)) solid(*cropped, true);
  }
  for (const auto& s : level.steps) {
    for (const LevelBox& b : s.cover) solid(b, false);
  }
  for (const auto& w : level.waves) {
    for (const auto& e : w) {
      if (e.hasCover) solid(e.cover, false);
    }
  }
  if (level.hasPrison) {
    for (const LevelBox& b : level.prison.cell) solid(b, false);
  }
  if (level.hasAlly && level.ally.hasCover) solid(level.ally.cover, false);
  return geometry;
}

void MissionSceneBuilder::startNavMeshes() {
  if (reuseMeshes_) return;
  const int count = levels_.levelCount();
  geometries_.reserve(static_cast<std::size_t>(count));
  meshPromises_.resize(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) {
    const LevelFile& level = levels_.level(n);
    geometries_.push_back(navGeometry(level, levels_.arenaOf(level), levelOrigin(n)));
    meshFutures_.push_back(meshPromises_[static_cast<std::size_t>(n - 1)].get_future());
  }
  // Largest floors first, so no big build starts last and holds the scene up alone.
  buildOrder_.resize(static_cast<std::size_t>(count));
  std::iota(buildOrder_.begin(), buildOrder_.end(), 0);
  const auto area = [this](int i) {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& v : geometries_[static_cast<std::size_t>(i)].vertices()) {
      lo = glm::min(lo, glm::vec2(v.x, v.z));
      hi = glm::max(hi, glm::vec2(v.x, v.z));
    }
    return hi.x > lo.x ? (hi.x - lo.x) * (hi.y - lo.y) : 0.f;
  };
  std::stable_sort(buildOrder_.begin(), buildOrder_.end(),
                   [&](int a, int b) { return area(a) > area(b); });
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const int threads = static_cast<int>(std::min<unsigned>(hardware, 16u));
  for (int t = 0; t < std::min(threads, count); ++t) {
    workers_.emplace_back([this, count] {
      for (int i = nextMesh_.fetch_add(1); i < count; i = nextMesh_.fetch_add(1)) {
        const auto index = static_cast<std::size_t>(buildOrder_[static_cast<std::size_t>(i)]);
        nav::NavMeshBuildResult result;
        try {
          result = nav::NavMesh::build(geometries_[index]);
        } catch (const std::exception& e) {
          result.error = e.what();  // reported on the main thread with the level's number
        }
        meshPromises_[index].set_value(std::move(result));
      }
    });
  }
}

const nav::NavMesh* MissionSceneBuilder::takeNavMesh(int n) {
  const auto index = static_cast<std::size_t>(n - 1);
  auto& slot = (*meshes_)[index];
  if (reuseMeshes_) return slot ? &*slot : nullptr;
  nav::NavMeshBuildResult result = meshFutures_[index].get();
  MissionNavMeshCache& cache = game_.service<MissionNavMeshCache>();
  if (++taken_ == levels_.levelCount()) {
    // Every level has had its build: later scenes reuse the lot, failures included (the
    // data that made them has not changed either).
    cache.meshes = meshes_;
    cache.built = taken_;
  }
  if (!result) {
    engine_.log().write("Level " + std::to_string(n) + ": no navigation mesh: " + result.error);
    return nullptr;
  }
  slot = std::move(result.mesh);
  return &*slot;
}

MissionSceneBuilder::~MissionSceneBuilder() {
  for (std::thread& w : workers_) w.join();
}

void MissionSceneBuilder::buildLevel(int n) {
  const LevelFile& level = levels_.level(n);
  const Arena& arena = levels_.arenaOf(level);
  const glm::vec3 origin = levelOrigin(n);
  const std::string name = levelName(n);
  GamePlay& gp = *gamePlay_;
  TargetObjective& objective = *objective_;
  const kit::KitTypes types = missionTypes();
  const std::uint64_t seed = game_.options().seed * 7919 + static_cast<std::uint64_t>(n) * 104729;

  const nav::NavMesh* navMesh = takeNavMesh(n);
  if (navMesh) {
    if (const LevelRoute route = LevelRoute::walk(level, *navMesh, origin); !route) {
      engine_.log().write("Level " + std::to_string(n) + ": " + LevelFile::fileName(n) + ": " +
                          route.field + ": " + route.reason);
    }
  }

  // Start position.
  marker(engine_, gp.positionManager->transform(), name, origin + level.start.position,
         level.start.yaw, true);

  // Cover markers, one per step, under the objective.
  GameObject& markers = engine_.createObject(name, &objective.transform());
  for (std::size_t k = 0; k < level.steps.size(); ++k) {
    const auto& m = level.steps[k].marker;
    marker(engine_, markers.transform(), "Marker" + std::to_string(k), origin + m.position, m.yaw,
           false);
  }

  // Cover sets, one per step.
  GameObject& coverSets = engine_.createObject(name, &gp.coverManager->transform());
  for (std::size_t k = 0; k < level.steps.size(); ++k) {
    GameObject& set = engine_.createObject("CoverSet" + std::to_string(k), &coverSets.transform());
    for (std::size_t b = 0; b < level.steps[k].cover.size(); ++b) {
      const LevelBox& box = level.steps[k].cover[b];
      kit::CoverParams cover;
      cover.name = "Cover" + std::to_string(b);
      cover.parent = &set.transform();
      cover.position = origin + box.center;
      cover.size = box.size;
      cover.color = arena.look.cover;
      kit::buildCover(engine_, cover);
    }
    set.setActive(false);
  }

  // The level's objects: its waves first (the progression counts them by position), then the
  // ground, the enemies' covers and what the kind adds.
  GameObject& levelObject = engine_.createObject(name, &gp.levelManager->transform());
  auto& navigation = levelObject.addComponent<LevelNavigation>();
  navigation.navMesh = navMesh;
  navigation.owner = meshes_;
  levelObject.setActive(false);

  std::vector<Ref<GameObject>> civilians;
  std::vector<Ref<GameObject>> allies;
  std::vector<Ref<GameObject>> enemies;
  std::vector<Ref<GameObject>> playerFirst(players_.begin(), players_.end());

  // Prison and allies are built before the waves so the enemies can aim at them.
  GameObject* prisonObject = nullptr;
  if (level.hasPrison) {
    GameObject& prison = engine_.createObject("Prison");
    prisonObject = &prison;
    PrisonDoorHandler& handler = prison.addComponent<PrisonDoorHandler>();
    for (std::size_t i = 0; i < level.prison.cell.size(); ++i) {
      solidBox(engine_, prison.transform(), "Cell" + std::to_string(i), level.prison.cell[i],
               origin, arena.look.wall);
    }
    // Bars, not a wall: shots pass, and the walk out is on the mesh once it swings open.
    GameObject& door = engine_.createObject("Door", &prison.transform());
    door.transform().setPosition(origin + level.prison.door.center);
    door.addComponent<Shape>(Shape::Kind::Box, level.prison.door.size, kDoorColour);
    Animator& doorAnimation = door.addComponent<Animator>();
    doorAnimation.play("Open");
    doorAnimation.setEnabled(false);
    handler.prisonDoor = doorAnimation;

    kit::PrisonLockParams lock;
    lock.name = "PrisonLock";
    lock.parent = &prison.transform();
    lock.position = origin + level.prison.lock;
    lock.health = level.prison.lockHealth;
    roleOf(kit::buildPrisonLock(engine_, lock, types)).IsPrisonDoor = true;

    GameObject& destinations = engine_.createObject("Destinations", &prison.transform());
    for (std::size_t i = 0; i < level.prison.civilians.size(); ++i) {
      const auto& c = level.prison.civilians[i];
      GameObject& goal =
          marker(engine_, destinations.transform(), "Destination" + std::to_string(i),
                 origin + c.destination, 180.f, true);
      kit::CharacterParams params;
      params.name = "Civilian_" + twoDigits(n) + "_" + std::to_string(i);
      params.parent = &prison.transform();
      params.position = origin + c.position;
      params.yawDegrees = 180.f;
      params.health = params.maxHealth = kCivilianHealth;
      params.bodyColor = kCivilianColour;
      params.navMesh = navMesh;
      GameObject& civilian = kit::buildCivilian(engine_, params, types);
      roleOf(civilian).IsCivilian = true;
      CivilianAutoMovement& walk = civilian.addComponent<CivilianAutoMovement>();
      walk._target = goal;
      walk.navMesh = navMesh;
      handler.civilian.emplace_back(walk);
      civilians.emplace_back(civilian);
    }
  }

  // Waves, each an object whose children are its enemies.
  std::vector<GameObject*> waves;
  for (std::size_t k = 0; k < level.waves.size(); ++k) {
    GameObject& wave = engine_.createObject("Wave" + std::to_string(k), &levelObject.transform());
    wave.setActive(false);
    waves.push_back(&wave);
  }
  GameObject& props = engine_.createObject("Props", &levelObject.transform());
  const float maxZ = levelExtentZ(level);
  for (const Arena::Floor& f : arena.floors) {
    if (f.min.y >= maxZ) continue;
    const float z1 = std::min(f.max.y, maxZ);
    LevelBox slab;
    slab.size = {f.max.x - f.min.x, 0.2f, z1 - f.min.y};
    slab.center = {(f.min.x + f.max.x) * 0.5f, f.y - 0.1f, (f.min.y + z1) * 0.5f};
    solidBox(engine_, props.transform(), "Floor", slab, origin, arena.look.floor);
  }
  for (std::size_t b = 0; b < arena.blocks.size(); ++b) {
    if (auto cropped = cropBox(arena.blocks[b], maxZ)) {
      solidBox(engine_, props.transform(), "Block" + std::to_string(b), *cropped, origin,
               arena.look.wall);
    }
  }
  if (prisonObject) prisonObject->transform().setParent(&props.transform());

  GameObject* alliesObject = nullptr;
  if (level.hasAlly) {
    GameObject& alliesRoot = engine_.createObject("Allies", &props.transform());
    alliesObject = &alliesRoot;
    if (level.ally.hasCover) {
      kit::CoverParams cover;
      cover.name = "AllyCover";
      cover.parent = &alliesRoot.transform();
      cover.position = origin + level.ally.cover.center;
      cover.size = level.ally.cover.size;
      kit::buildCover(engine_, cover);
    }
  }

  int enemyIndex = 0;
  for (std::size_t k = 0; k < level.waves.size(); ++k) {
    for (std::size_t j = 0; j < level.waves[k].size(); ++j, ++enemyIndex) {
      const LevelFile::Enemy& e = level.waves[k][j];
      const LevelFile::EnemyStats& stats = level.stats(e.kind);
      const bool sniper = e.kind == LevelFile::EnemyKind::sniper;
      if (e.hasCover) {
        kit::CoverParams cover;
        cover.name = "EnemyCover_" + std::to_string(k) + "_" + std::to_string(j);
        cover.parent = &props.transform();
        cover.position = origin + e.cover.center;
        cover.size = e.cover.size;
        cover.color = arena.look.cover;
        kit::buildCover(engine_, cover);
      }
      kit::EnemyParams params;
      params.character.name =
          "Enemy_" + twoDigits(n) + "_" + std::to_string(k) + "_" + std::to_string(j);
      params.character.parent = &waves[k]->transform();
      params.character.position = origin + e.pose.position;
      params.character.yawDegrees = e.pose.yaw;
      params.character.health = params.character.maxHealth = stats.health;
      params.character.bodyColor = kEnemyColours[static_cast<int>(e.kind)];
      params.character.navMesh = navMesh;
      params.ai.damage = stats.damage;
      params.ai.fireRate = 1.f / stats.fireInterval;
      params.ai.accuracy = stats.accuracy;
      params.ai.accuracyAtRange = stats.accuracy * (sniper ? kSniperFalloff : kFalloff);
      params.ai.range = stats.range;
      if (sniper) params.ai.reactionTime = kSniperReaction;
      params.ai.seed = seed + static_cast<std::uint64_t>(enemyIndex);
      // A copied projectile per shot would cost allocations every few frames of a fight; the
      // soldiers' hits land at once.
      params.ai.projectileVisual = false;
      // Who they shoot at first: the ally below the sniper, a prisoner for some where the
      // prisoners are at risk, else the player.
      params.ai.policy = kit::EnemyAI::TargetPolicy::InOrder;
      std::vector<Ref<GameObject>> targets;
      if (level.hasAlly) {
        // Filled in once the allies exist (below).
      } else if (level.hasPrison && level.prison.civiliansAtRisk && j % 3 == 1) {
        // A prisoner he can see, else the player: walls keep the cell's far corners safe.
        targets = civilians;
        targets.insert(targets.end(), playerFirst.begin(), playerFirst.end());
        params.ai.requireLineOfSight = true;
      } else {
        targets = playerFirst;
      }
      params.ai.targets = std::move(targets);
      GameObject& enemy = kit::buildEnemy(engine_, params, types);
      roleOf(enemy).IsEnemy = true;
      if (params.ai.requireLineOfSight) enemy.getComponent<kit::EnemyAI>()->chooseInSight = true;
      if (sniper) {
        GameObject& laser = engine_.createObject("AimLaser", &enemy.transform());
        laser.addComponent<Shape>(Shape::Kind::Box, glm::vec3{0.f}, kLaserColour);
        enemy.addComponent<SniperAim>().laser = laser;
      }
      if (e.hasRushTo) {
        GameObject& goal = marker(engine_, props.transform(), params.character.name + "_RushTo",
                                  origin + e.rushTo, e.pose.yaw, true);
        RusherMovement& rush = enemy.addComponent<RusherMovement>();
        rush._target = goal;
        rush.navMesh = navMesh;
      }

      // The bar over the enemy's head.
      GameObject& bar = engine_.createObject("HealthBillboard", &enemy.transform());
      bar.transform().setLocalPosition({0.f, 2.2f, 0.f});
      engine_.createObject("Back", &bar.transform()).addComponent<Image>(glm::vec4{0, 0, 0, 0.6f});
      engine_.createObject("Fill", &bar.transform())
          .addComponent<Image>(glm::vec4{0.9f, 0.2f, 0.2f, 1.f});
      bar.addComponent<CameraFacingBillboard>().CH = enemy.getComponent<CharacterHealth>();
      enemies.emplace_back(enemy);
    }
  }

  if (alliesObject) {
    ActivateAllySoldier& activate = alliesObject->addComponent<ActivateAllySoldier>();
    for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
      kit::AllyParams params;
      params.character.name = "Ally_" + twoDigits(n) + "_" + std::to_string(i);
      params.character.parent = &alliesObject->transform();
      params.character.position = origin + level.ally.pose.position;
      params.character.yawDegrees = level.ally.pose.yaw;
      params.character.health = params.character.maxHealth = level.ally.health;
      params.character.bodyColor = kAllyColour;
      params.character.navMesh = navMesh;
      params.character.active = false;
      params.ai.targets = enemies;
      params.ai.policy = kit::EnemyAI::TargetPolicy::Nearest;
      params.ai.damage = 12.f;
      params.ai.fireRate = 0.8f;
      params.ai.accuracy = 0.55f;
      params.ai.accuracyAtRange = 0.25f;
      params.ai.range = 90.f;
      params.ai.seed = seed + 5000 + i;
      params.ai.projectileVisual = false;
      GameObject& ally = kit::buildAllySoldier(engine_, params, types);
      roleOf(ally).IsAlly = true;
      ally.addComponent<AllyHealthSetting>().allyHealthBar = allyBar_;
      activate.AllyManager.emplace_back(ally);
      allies.emplace_back(ally);
    }
    // The soldiers go for the ally first, the snipers for the player on his rooftop; each
    // turns to the other when the first is out of his sight, so the player who shows himself
    // is shot at too.
    for (const Ref<GameObject>& e : enemies) {
      if (auto* ai = e->getComponent<kit::EnemyAI>()) {
        const bool sniper = e->getComponent<SniperAim>() != nullptr;
        ai->targets = sniper ? playerFirst : allies;
        const auto& then = sniper ? allies : playerFirst;
        ai->targets.insert(ai->targets.end(), then.begin(), then.end());
        ai->chooseInSight = true;
        ai->requireLineOfSight = true;
      }
    }
  }
}

}  // namespace cp
