#include "scenes/MissionSceneBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "flow/MenuMusic.h"
#include "menus/BindingCaption.h"
#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "mission/ActivateAllySoldier.h"
#include "mission/AllyAutoMovement.h"
#include "mission/AllyHealthSetting.h"
#include "mission/AutoMovement.h"
#include "mission/CameraFacingBillboard.h"
#include "mission/CharacterHealth.h"
#include "mission/CharacterHealthBar.h"
#include "mission/CivilianAutoMovement.h"
#include "mission/DoorSwing.h"
#include "mission/EnablePlayerGun.h"
#include "mission/FollowBulletGun.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/FullScreenAdPause.h"
#include "mission/GamePlay.h"
#include "mission/KeyHints.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelNavigation.h"
#include "mission/LevelRoute.h"
#include "mission/MissionEnemyAI.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/PrisonDoorHandler.h"
#include "mission/Rotator.h"
#include "mission/RusherMovement.h"
#include "mission/SniperAim.h"
#include "mission/TargetObjective.h"
#include "monetisation/RewardedVideoButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CoverPeek.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PeekSquad.h"
#include "platform/kit/PlayerController.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlScheme.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

using W = MenuWidgets;

static_assert(LevelFile::kEnemyKinds == MenuShowcase::kEnemyKinds);

const glm::vec4 kLaserColour{1.f, 0.15f, 0.1f, 0.85f};
// A sniper holds his accuracy far out; the others' falls off towards their range.
constexpr float kSniperFalloff = 0.85f;
constexpr float kFalloff = 0.4f;
constexpr float kSniperReaction = 2.f;
constexpr float kDuckKeeps = 0.5f;
const glm::vec4 kCivilianColour{0.85f, 0.8f, 0.45f, 1.f};
const glm::vec4 kAllyColour{0.25f, 0.4f, 0.7f, 1.f};
const glm::vec4 kDoorColour{0.26f, 0.28f, 0.31f, 1.f};
// A cell door's bars: round, a hand apart, between flat rails.
constexpr float kBarSpacing = 0.22f;
constexpr float kBarDiameter = 0.045f;
constexpr float kRail = 0.07f;

constexpr float kCivilianHealth = 200.f;
constexpr float kFollowBulletSpeed = 15.f;
// The ambience's loops, under the fight.
constexpr float kWindVolume = 0.6f;
constexpr float kDistantFireVolume = 0.5f;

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

// Out of the cell: across the door's thin side, towards the lock that hangs outside it.
glm::vec3 doorOutside(const LevelBox& door, glm::vec3 lock) {
  const bool alongZ = door.size.z >= door.size.x;
  const glm::vec3 across = alongZ ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
  return glm::dot(lock - door.center, across) < 0.f ? -across : across;
}

// The door as two barred leaves, hinged at its ends and meeting in its middle: children 0 and 1
// of `door`, whose local x runs along the door. Shapes only.
void buildGateLeaves(Engine& engine, Transform& door, const LevelBox& box) {
  const float length = std::max(box.size.x, box.size.z);
  const float height = box.size.y;
  const float leaf = length * 0.5f;
  for (const float side : {-1.f, 1.f}) {
    // Hinged at the door's end; the leaf runs from there to the middle.
    GameObject& l = engine.createObject(side < 0.f ? "LeafA" : "LeafB", &door);
    l.transform().setLocalPosition({side * leaf, 0.f, 0.f});
    const auto part = [&](const char* name, Shape::Kind kind, glm::vec3 size, glm::vec3 at,
                          bool upright) {
      GameObject& o = engine.createObject(name, &l.transform());
      o.transform().setLocalPosition(at);
      if (upright) o.transform().setLocalRotation(eulerToQuat({90.f, 0.f, 0.f}));
      o.addComponent<Shape>(kind, size, kDoorColour);
    };
    const float inward = -side;  // from the hinge towards the middle
    for (const float y : {-height * 0.5f + kRail * 0.5f, 0.f, height * 0.5f - kRail * 0.5f}) {
      part("Rail", Shape::Kind::Box, {leaf, kRail, kRail * 0.6f}, {inward * leaf * 0.5f, y, 0.f},
           false);
    }
    part("Stile", Shape::Kind::Box, {kRail, height, kRail}, {0.f, 0.f, 0.f}, false);
    part("Stile", Shape::Kind::Box, {kRail, height, kRail}, {inward * leaf, 0.f, 0.f}, false);
    const int bars = std::max(1, static_cast<int>(leaf / kBarSpacing) - 1);
    const float step = leaf / static_cast<float>(bars + 1);
    for (int b = 1; b <= bars; ++b) {
      part("Bar", Shape::Kind::Cylinder, {kBarDiameter, kBarDiameter, height},
           {inward * step * static_cast<float>(b), 0.f, 0.f}, true);
    }
  }
}

// A platform's frame and deck: steel a shade lighter than the shadow under it, planks on top.
const glm::vec4 kPlatformFrame{0.42f, 0.42f, 0.44f, 1.f};
const glm::vec4 kPlatformDeck{0.46f, 0.38f, 0.28f, 1.f};
constexpr float kPlatformLeg = 0.32f;      // a corner leg's width
constexpr float kPlatformBay = 8.f;        // most metres between two legs
constexpr float kRailingHeight = 1.05f;    // over the deck
constexpr float kRailingPostGap = 3.f;     // most metres between two posts
constexpr float kPlatformOverhang = 0.2f;  // of the deck beyond the legs

// The sides of a platform's deck, in the order dressPlatform walks them: the faces at -z, +z,
// -x and +x.
using PlatformSides = std::array<bool, 4>;

// The sides the player fights over from this deck: with one of his covers on it, each side
// with an enemy of the level beyond it. A rail there would run through his view of the fight.
PlatformSides fightSides(const LevelBox& box, const LevelFile& level) {
  PlatformSides open{};
  const glm::vec3 h = box.size * 0.5f;
  const bool fightsFromIt = std::any_of(level.steps.begin(), level.steps.end(), [&](const auto& s) {
    const glm::vec3 p = s.marker.position - box.center;
    return std::abs(p.x) <= h.x && std::abs(p.z) <= h.z && std::abs(p.y - h.y) <= 0.6f;
  });
  if (!fightsFromIt) return open;
  for (const auto& wave : level.waves) {
    for (const auto& enemy : wave) {
      const glm::vec3 p = enemy.pose.position - box.center;
      open[0] = open[0] || p.z < -h.z;
      open[1] = open[1] || p.z > h.z;
      open[2] = open[2] || p.x < -h.x;
      open[3] = open[3] || p.x > h.x;
    }
  }
  return open;
}

// Dresses a solid block as a raised platform: legs down its corners and along its long sides,
// crossed braces between them, a deck over its top and a railing round the deck, except on the
// sides left open. The block keeps its collider and is drawn darker, as the shade between the
// legs. Shapes only.
void dressPlatform(Engine& engine, GameObject& block, const LevelBox& box,
                   const PlatformSides& open) {
  const glm::vec3 h = box.size * 0.5f;
  if (Shape* body = block.getComponent<Shape>()) {
    body->color = glm::vec4(glm::vec3(body->color) * 0.45f, 1.f);
  }
  Transform& t = block.transform();
  const auto part = [&](const char* name, glm::vec3 size, glm::vec3 at, glm::quat turn,
                        glm::vec4 colour) {
    GameObject& o = engine.createObject(name, &t);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(turn);
    o.addComponent<Shape>(Shape::Kind::Box, size, colour);
  };
  const glm::quat none(1.f, 0.f, 0.f, 0.f);
  // Evenly spaced stops from a to b, no further apart than `most`.
  const auto stops = [](float a, float b, float most) {
    return std::max(1, static_cast<int>(std::ceil((b - a) / most)));
  };
  const float deckTop = h.y + 0.03f;
  part("Deck", {box.size.x + 2.f * kPlatformOverhang, 0.22f, box.size.z + 2.f * kPlatformOverhang},
       {0.f, deckTop - 0.11f, 0.f}, none, kPlatformDeck);
  const float legOut = kPlatformLeg * 0.5f - 0.04f;  // a little proud of the faces
  const float braceTop = h.y - 0.3f, braceBottom = -h.y + 0.2f;
  // The four sides: along x at z = -h.z and +h.z, along z at x = -h.x and +h.x.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 == 0 ? -1.f : 1.f;
    const float half = alongX ? h.x : h.z;
    const float face = (alongX ? h.z : h.x) - legOut + kPlatformLeg * 0.5f;
    const auto at = [&](float along, float y, float out) {
      return alongX ? glm::vec3(along, y, sign * out) : glm::vec3(sign * out, y, along);
    };
    const int bays = stops(-half, half, kPlatformBay);
    const float bay = 2.f * half / static_cast<float>(bays);
    for (int k = 0; k <= bays; ++k) {
      const float along =
          std::clamp(-half + bay * static_cast<float>(k), -half + legOut, half - legOut);
      // The corner legs stand on the sides along x.
      if (alongX || (k > 0 && k < bays)) {
        part("Leg", {kPlatformLeg, box.size.y, kPlatformLeg},
             at(along, 0.f, face - kPlatformLeg * 0.5f), none, kPlatformFrame);
      }
      if (k == bays) break;
      // An X between this leg and the next, on the face.
      const float run = bay, rise = braceTop - braceBottom;
      const float length = std::sqrt(run * run + rise * rise);
      const float angle = std::atan2(rise, run);
      for (const float lean : {1.f, -1.f}) {
        const glm::quat turn = alongX ? glm::angleAxis(lean * angle, glm::vec3(0.f, 0.f, 1.f))
                                      : glm::angleAxis(-lean * angle, glm::vec3(1.f, 0.f, 0.f));
        const glm::vec3 size =
            alongX ? glm::vec3(length, 0.14f, 0.08f) : glm::vec3(0.08f, 0.14f, length);
        part("Brace", size, at(along + bay * 0.5f, (braceTop + braceBottom) * 0.5f, face), turn,
             kPlatformFrame);
      }
    }
    // The railing along this edge of the deck: posts, a hand rail and a knee rail.
    if (open[static_cast<std::size_t>(side)]) continue;
    const float edge = (alongX ? h.z : h.x) + kPlatformOverhang - 0.06f;
    const float reach = half + kPlatformOverhang - 0.06f;
    const int posts = stops(-reach, reach, kRailingPostGap);
    // Round the deck, each side from its first corner up to the next side's.
    const float dir = alongX ? -sign : sign;
    for (int k = 0; k < posts; ++k) {
      const float along =
          dir * (-reach + 2.f * reach * static_cast<float>(k) / static_cast<float>(posts));
      part("Post", {0.07f, kRailingHeight, 0.07f}, at(along, deckTop + kRailingHeight * 0.5f, edge),
           none, kPlatformFrame);
    }
    for (const float y : {kRailingHeight, kRailingHeight * 0.5f}) {
      const glm::vec3 size =
          alongX ? glm::vec3(2.f * reach, 0.06f, 0.06f) : glm::vec3(0.06f, 0.06f, 2.f * reach);
      part("Rail", size, at(0.f, deckTop + y, edge), none, kPlatformFrame);
    }
  }
}

GameObject& solidBox(Engine& engine, Transform& parent, const std::string& name,
                     const LevelBox& box, glm::vec3 origin, glm::vec4 colour,
                     Shape::Surface surface) {
  GameObject& o = engine.createObject(name, &parent);
  o.transform().setPosition(origin + box.center);
  o.addComponent<Shape>(Shape::Kind::Box, box.size, colour).surface = surface;
  o.addComponent<physics::BoxCollider>(box.size);
  return o;
}

}  // namespace

// The ground ends a margin beyond the level's furthest point, so a short level builds a small
// mesh.
float MissionSceneBuilder::levelExtentZ(const LevelFile& level) {
  float z = level.start.position.z;
  for (const auto& s : level.steps) z = std::max(z, s.marker.position.z);
  for (const auto& w : level.waves) {
    for (const auto& e : w) z = std::max(z, e.pose.position.z);
  }
  if (level.hasPrison) {
    for (const auto& b : level.prison.cell) z = std::max(z, b.center.z + b.size.z * 0.5f);
  }
  if (level.hasAlly) {
    z = std::max(z, level.ally.pose.position.z);
    for (const auto& spot : level.ally.route) z = std::max(z, spot.pose.position.z);
  }
  return z + kGroundMargin;
}

namespace {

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
  p.damage = gun.hitDamage();
  p.fireRate = 2.f + 8.f * gun.fireRateVar;
  p.clipSize = 8 + static_cast<int>(40.f * gun.clipSizeVar);
  p.reserveAmmo = 50 * p.clipSize;
  p.reloadTime = 2.2f - 1.2f * gun.stabilityVar;
  p.spread = 1.2f * (1.f - gun.accuracyVar);
  if (marksman) {
    // The sniper's hands: every gun scoped, steadier and harder hitting.
    p.scopeFieldOfView = 15.f;
    p.shotClip = clips::kShotSniper.clip();
    p.damage *= 1.5f;
    p.spread *= 0.25f;
  }
  // The marksman's guns all carry a scope, and show it.
  p.model = marksman ? gun.model.scoped() : gun.model;
  p.seed = seed + index;
  return p;
}

// What the others carry, guns the player knows from the shop: riflemen the third, snipers the
// last and heaviest, rushers the first and lightest, the ally the fifth.
const kit::GunModel& carriedModel(const Catalogue& shop, std::size_t fromFront, bool last) {
  const std::size_t n = shop.guns.size();
  return shop.guns[last ? n - 1 : std::min(fromFront, n - 1)].model;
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
  // Its own round (below) is the one seen, and hidden when it strikes; the copied one would stay.
  if (auto* copied = follow.getComponent<Shape>()) copied->setEnabled(false);
  if (auto* projectile = follow.getComponent<FollowBulletProjectile>()) {
    projectile->FollowBullet = true;
    projectile->speed = kFollowBulletSpeed;
    GameObject& round = engine.createObject("Bullet", &follow.transform());
    // A capsule stands along its y axis; the round lies along its flight.
    round.transform().setLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)));
    round.addComponent<Shape>(Shape::Kind::Capsule, glm::vec3{0.03f, 0.08f, 0.03f},
                              glm::vec4{0.9f, 0.75f, 0.2f, 1.f});
    projectile->bullet = round;
    // Heard as it strikes; the camera rides the bullet, so the sound is not placed.
    follow.addComponent<AudioSource>().clip = clips::kKillShot.clip();
    // The flight in slow time, from the moment the copy flies until the round is hidden on
    // arrival (its source goes with it, under the strike).
    AudioSource& flight = round.addComponent<AudioSource>();
    flight.clip = clips::kBulletTime.clip();
    flight.playOnAwake = true;
  }
  gun.BulletFollow = follow;
}

// The level data never changes within a run, so neither do the meshes built from it: a level's
// mesh is built the first time the level is played and kept for the run (restart, replays).
struct MissionNavMeshes {
  std::unique_ptr<nav::NavMeshCache> cache;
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
    navMeshes_->request(static_cast<std::size_t>(n - 1),
                        navGeometry(level, levels.arenaOf(level), levelOrigin(n)));
  }
}

// ---------------------------------------------------------------- the frame

void MissionSceneBuilder::buildFrame() {
  GameObject& controller = engine_.createObject("GamePlay");
  GamePlay& gp = controller.addComponent<GamePlay>();
  gamePlay_ = gp;
  controller.addComponent<FullScreenAdPause>();

  kit::CameraParams camera;
  gp.thirdPersonCamera = kit::buildFollowCamera(engine_, camera, nullptr, missionTypes());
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
  buildHud();
  buildPanels();
  buildPlayers();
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
  gp.enemyCount = W::text(engine_, c, "EnemyCount", "0", {540.f, 320.f}, 30, {80.f, 40.f});
  W::text(engine_, gp.enemyCount->transform(), "Label", "KILLS", {-68.f, 0.f}, 15, {56.f, 22.f});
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
  // Named where the portrait leaves the bar free: two bars of the same size read apart only by
  // colour otherwise. Texts are centred in their rect, so each rect starts at the same edge and
  // is as wide as its word (capitals of the HUD's 15 px font run about 8.8 px).
  const auto barLabel = [&](Transform& bar, const char* word) -> Text& {
    const float width = 8.8f * static_cast<float>(std::string_view(word).size());
    return W::text(engine_, bar, "Label", word, {-92.f + width * 0.5f, 0.f}, 15, {width, 22.f});
  };
  healthLabel_ = barLabel(playerBar.transform(), "HEALTH").gameObject();

  kit::WidgetParams allyParams = barParams;
  allyParams.name = "AllyHealthBar";
  allyParams.anchoredPosition = {-470.f, 250.f};
  allyParams.color = {0.3f, 0.55f, 0.95f, 1.f};
  auto& allyBar =
      static_cast<CharacterHealthBar&>(kit::buildHealthBar(engine_, allyParams, nullptr, types));
  allyBar.audioSource = allyBar.gameObject().addComponent<AudioSource>();
  allyBar.audioClips = {AudioClip{"ally-under-fire", 1.4f}, AudioClip{"cover-me", 1.1f}};
  barLabel(allyBar.transform(), "ALLY");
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

  buildControls(c, playerBar);

  // Portraits, one per playable character.
  GameObject& portraits = W::node(engine_, c, "PlayerImages", {-600.f, 280.f}, {60.f, 60.f});
  for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
    GameObject& p = W::panel(engine_, portraits.transform(), "Portrait" + std::to_string(i),
                             {0.f, 0.f}, {60.f, 60.f}, false);
    p.getComponent<Image>()->sprite = "character";
  }
  gp.PlayerImages = portraits;
  gp.enableDisableObjects.emplace_back(portraits);

  GameObject& banner = W::node(engine_, c, "HeadshotAnim", {0.f, 120.f}, {400.f, 60.f});
  banner.addComponent<Text>("HEADSHOT!").fontSize = 48;
  banner.addComponent<Animator>().play("Headshot");
  banner.setActive(false);
  gp.headshotAnim = banner;
}

namespace {

// A key hint of the desktop HUD: the key on a cap, what it does beside it.
struct KeyHint {
  Image* plate;
  Text* label;
  Text* key;
};

KeyHint keyHint(Engine& engine, Transform& parent, const std::string& name, const char* key,
                const char* label, float left, float width, float keyWidth) {
  constexpr float kHeight = 30.f;
  GameObject& chip =
      MenuWidgets::node(engine, parent, name, {left + width * 0.5f, 0.f}, {width, kHeight});
  Image& plate = chip.addComponent<Image>(glm::vec4{0.f, 0.f, 0.f, 0.45f});
  GameObject& cap =
      MenuWidgets::node(engine, chip.transform(), "Key",
                        {-width * 0.5f + 4.f + keyWidth * 0.5f, 0.f}, {keyWidth, kHeight - 8.f});
  cap.addComponent<Image>(glm::vec4{0.9f, 0.9f, 0.92f, 0.95f});
  Text& k = MenuWidgets::text(engine, cap.transform(), "Text", key, {0.f, 0.f}, 15,
                              {keyWidth, kHeight - 8.f});
  k.color = {0.08f, 0.08f, 0.1f, 1.f};
  const float rest = width - keyWidth - 8.f;
  Text& l = MenuWidgets::text(engine, chip.transform(), "Label", label,
                              {width * 0.5f - 4.f - rest * 0.5f, 0.f}, 16, {rest, kHeight});
  return {&plate, &l, &k};
}

}  // namespace

// The buttons and the slider a player fights with, and what the slow-motion shot hides.
void MissionSceneBuilder::buildControls(Transform& c, CharacterHealthBar& playerBar) {
  GamePlay& gp = *gamePlay_;
  // The controls, hidden together during the slow-motion shot.
  GameObject& controls = W::node(engine_, c, "Controls", {0.f, 0.f}, {1280.f, 720.f});
  Transform& k = controls.transform();
  // The touch layout's own controls; a desktop player has the keys and the key hints instead.
  const auto touch = [](auto& widget) -> auto& {
    widget.gameObject().template addComponent<ControlScheme>(ControlScheme::Kind::Touch);
    return widget;
  };
  Button& fire = W::button(engine_, k, "Fire", "Fire", {520.f, -180.f}, {140.f, 140.f});
  touch(fire);
  fire.onPressDown("OnFireDown", gp, &GamePlay::OnFireDown);
  fire.onRelease("OnFireUp", gp, &GamePlay::OnFireUp);
  touch(W::button(engine_, k, "Zoom", "Zoom", {360.f, -230.f}, {110.f, 70.f}))
      .onClick("OnClickZoom", gp, &GamePlay::OnClickZoom);
  touch(W::button(engine_, k, "Reload", "Reload", {360.f, -140.f}, {110.f, 70.f}))
      .onClick("OnClickReload", gp, &GamePlay::OnClickReload);
  Button& grenade = W::button(engine_, k, "Grenade", "Grenade", {-520.f, -180.f}, {130.f, 70.f});
  touch(grenade);
  grenade.onClick("OnClickGrenade", gp, &GamePlay::OnClickGrenade);
  gp.grenadeText =
      W::text(engine_, grenade.transform(), "GrenadeText", "0", {50.f, 30.f}, 20, {40.f, 24.f});
  Button& medic = W::button(engine_, k, "Medic", "Medic", {-520.f, -270.f}, {130.f, 70.f});
  touch(medic);
  medic.onClick("OnClickMedic", gp, &GamePlay::OnClickMedic);
  playerBar.medicButton = medic.gameObject().addComponent<Animator>();
  gp.medicText =
      W::text(engine_, medic.transform(), "MedicText", "0", {50.f, 30.f}, 20, {40.f, 24.f});
  Button& pause = W::button(engine_, k, "Pause", "II", {600.f, 320.f}, {60.f, 60.f});
  pause.onClick("OnClickPause", gp, &GamePlay::OnClickPause);
  touch(W::button(engine_, k, "Store", "Store", {-380.f, 320.f}, {110.f, 50.f}))
      .onClick("onClickInGameStore", gp, &GamePlay::onClickInGameStore);
  touch(W::button(engine_, k, "InAppStore", "Cash", {-270.f, 320.f}, {110.f, 50.f}))
      .onClick("OnClickInGameInAppStore", gp, &GamePlay::OnClickInGameInAppStore);
  Button& extra = W::button(engine_, c, "WatchVideoForTime", "+Time", {0.f, 270.f}, {140.f, 44.f});
  paidByVideo(extra, "+Time", [ref = Ref<GamePlay>(gp)] {
    if (GamePlay* g = ref.get()) g->AdRewardedVideoTime();
  });
  extra.gameObject().setActive(false);
  gp.watchVideoForTimeButton = extra.gameObject();

  GameObject& slider = W::node(engine_, k, "SenstivitySlider", {-520.f, 200.f}, {200.f, 24.f});
  Slider& s = slider.addComponent<Slider>();
  touch(s);
  s.addListener("onSensetivitySliderChange", [ref = Ref<GamePlay>(gp)](float) {
    if (GamePlay* g = ref.get()) g->onSensetivitySliderChange();
  });
  gp.senstivitySlider = s;
  W::text(engine_, slider.transform(), "Label", "AIM", {132.f, 0.f}, 15, {56.f, 22.f});

  // The desktop HUD's key hints along the foot of the screen, with the counts they spend.
  GameObject& hints = W::node(engine_, c, "KeyHints", {0.f, -328.f}, {1280.f, 30.f});
  hints.addComponent<ControlScheme>(ControlScheme::Kind::Desktop);
  KeyHints& keys = hints.addComponent<KeyHints>();
  keys.gamePlay = gp;
  Transform& h = hints.transform();
  float left = -630.f;
  const auto hint = [&](const char* name, const char* key, const char* label, float width,
                        float keyWidth) {
    const KeyHint made = keyHint(engine_, h, name, key, label, left, width, keyWidth);
    left += width + 8.f;
    return made;
  };
  // Each cap names the key its action is on now.
  const auto follows = [](const KeyHint& made, cp::keys::Action action) {
    BindingCaption& caption = made.key->gameObject().addComponent<BindingCaption>();
    caption.text = *made.key;
    caption.action = action;
  };
  const KeyHint grenadeHint = hint("GrenadeHint", "G", "Grenade 0", 150.f, 26.f);
  follows(grenadeHint, cp::keys::Action::Grenade);
  keys.grenadeLabel = *grenadeHint.label;
  keys.grenadeHint = *grenadeHint.plate;
  keys.hintColour = grenadeHint.plate->color;
  const KeyHint medicHint = hint("MedicHint", "H", "Medic 0", 130.f, 26.f);
  follows(medicHint, cp::keys::Action::Medic);
  keys.medicLabel = *medicHint.label;
  follows(hint("ReloadHint", "R", "Reload", 110.f, 26.f), cp::keys::Action::Reload);
  follows(hint("ZoomHint", "RMB", "Zoom", 110.f, 44.f), cp::keys::Action::Zoom);
  hint("PauseHint", "Esc", "Pause", 110.f, 40.f);
  keys.grenadeButton = grenade.gameObject().getComponent<Image>();
  keys.buttonColour = grenade.gameObject().getComponent<Image>()->color;

  // A grenade in hand: how to throw it, and a way to put it away (Esc presses it).
  GameObject& ready = W::node(engine_, c, "GrenadeReady", {0.f, -80.f}, {360.f, 90.f});
  Text& click = W::text(engine_, ready.transform(), "Throw", "click to throw", {0.f, 20.f}, 24,
                        {360.f, 34.f});
  click.color = keys.litButtonColour;
  click.gameObject().addComponent<ControlScheme>(ControlScheme::Kind::Desktop);
  Text& tap = W::text(engine_, ready.transform(), "TouchThrow", "Fire throws it", {0.f, 20.f}, 24,
                      {360.f, 34.f});
  tap.color = keys.litButtonColour;
  tap.gameObject().addComponent<ControlScheme>(ControlScheme::Kind::Touch);
  Button& cancel =
      W::button(engine_, ready.transform(), "Cancel", "Cancel", {0.f, -22.f}, {120.f, 36.f});
  cancel.onClick("OnClickCancelGrenade", gp, &GamePlay::OnClickCancelGrenade);
  // Escape in the fight puts a grenade in hand away, else pauses.
  W::keepsFocus(c.gameObject(), {&cancel, &pause}, false);
  ready.setActive(false);
  keys.readyPrompt = ready;

  // The kill shot is watched with nothing over it but the clock, whose slowed seconds show the
  // slowed time.
  gp.enableDisableObjects = {controls,
                             hints,
                             gp.enemyHealth->gameObject(),
                             gp.currentCash->gameObject(),
                             gp.enemyCount->gameObject(),
                             gp.gunAmmo->gameObject(),
                             playerBar.playerHealthPercentage->gameObject(),
                             healthLabel_};
  gp.enableDisableImages.clear();
  std::vector<Image*> images;
  playerBar.gameObject().getComponentsInChildren(images, true);
  for (Image* i : images) gp.enableDisableImages.emplace_back(i);
}

void MissionSceneBuilder::buildPanels() {
  GamePlay& gp = *gamePlay_;
  Transform& c = canvas_->transform();

  GameObject& objective =
      W::dialog(engine_, c, "ObjectivePanel", {0.f, 0.f}, {900.f, 500.f}, false);
  gp.missionStatement = W::text(engine_, objective.transform(), "MissionStatement", "",
                                {0.f, 150.f}, 28, {820.f, 90.f});
  gp.secondaryMissionStatement =
      W::text(engine_, objective.transform(), "SecondaryMissionStatement", "", {0.f, 0.f}, 22,
              {820.f, 160.f});
  W::button(engine_, objective.transform(), "Ok", "OK", {0.f, -180.f})
      .onClick("OnClickObjectivePanelOk", gp, &GamePlay::OnClickObjectivePanelOk);
  W::keepsFocus(objective, {});  // only its OK starts the mission
  gp.ObjectivePanel = objective;

  GameObject& pause = W::dialog(engine_, c, "PausePanel", {0.f, 0.f}, {600.f, 480.f}, false);
  W::text(engine_, pause.transform(), "Title", "Paused", {0.f, 170.f}, 40);
  Button& resume = W::button(engine_, pause.transform(), "Resume", "Resume", {0.f, 60.f});
  resume.onClick("OnClickResume", gp, &GamePlay::OnClickResume);
  W::keepsFocus(pause, {&resume});
  W::button(engine_, pause.transform(), "Restart", "Restart", {0.f, -30.f})
      .onClick("OnClickRestart", gp, &GamePlay::OnClickRestart);
  W::button(engine_, pause.transform(), "MainMenu", "Main Menu", {0.f, -120.f})
      .onClick("OnClickMainMenu", gp, &GamePlay::OnClickMainMenu);
  gp.PausePanel = pause;

  GameObject& revive = W::dialog(engine_, c, "RewardScreen", {0.f, 0.f}, {700.f, 400.f}, false);
  W::text(engine_, revive.transform(), "Title", "You are down! Revive?", {0.f, 120.f}, 34,
          {640.f, 50.f});
  paidByVideo(W::button(engine_, revive.transform(), "Revive", "Revive", {-150.f, -80.f}), "Revive",
              [ref = Ref<GamePlay>(gp)] {
                if (GamePlay* g = ref.get()) g->GiveReward();
              });
  Button& decline = W::button(engine_, revive.transform(), "NoThanks", "No Thanks", {150.f, -80.f});
  decline.onClick("reviveNo", gp, &GamePlay::reviveNo);
  W::keepsFocus(revive, {&decline});
  gp.rewardScreen = revive;

  // The medic-and-grenade store; closing it brings back the crosshair and the time.
  AudioSource& click = W::clickSound(engine_, c);
  gp.buttonClick = click;
  // The menu's own controls panel, over the pause panel: the game stays paused while it is open.
  W::controlsPanel(engine_, c, pause.transform(), {0.f, -200.f}, {220.f, 56.f}, click);
  AudioSource& killCue = engine_.createObject("KillCue", &c).addComponent<AudioSource>();
  killCue.clip = clips::kKillCue.clip();
  gp.killCue = killCue;
  InGameStore& store = W::inGameStorePanel(engine_, c, shop_, click);
  store.crosshair = Ref<Component>(crosshair_.get());
  gp.inGameStore = store.gameObject();

  // The second store panel: a close button now; the cash-pack shop is hung under "Content".
  GameObject& inApp = W::dialog(engine_, c, "InGameInAppStore", {0.f, 0.f}, {1000.f, 600.f}, false);
  W::text(engine_, inApp.transform(), "Title", "Get Cash", {0.f, 250.f}, 36);
  W::node(engine_, inApp.transform(), "Content", {0.f, 0.f}, {900.f, 420.f});
  Button& closeInApp = W::button(engine_, inApp.transform(), "Close", "Close", {380.f, -250.f});
  closeInApp.onClick("OnClickInGameInAppStoreClose", gp, &GamePlay::OnClickInGameInAppStoreClose);
  W::keepsFocus(inApp, {&closeInApp});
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
    params.character.bodyColor = MenuShowcase::playerColour(i);
    params.character.figure = shop_.figure(details.figure);
    params.guns.clear();
    for (std::size_t g = 0; g < shop_.guns.size(); ++g) {
      params.guns.push_back(gunParams(shop_.guns[g], g, marksman, seed * 131 + i * 17));
    }
    params.equipped = 0;
    params.crosshair = crosshair_;
    GameObject& player = kit::buildPlayerSoldier(engine_, params, types);
    roleOf(player).IsPlayer = true;
    roleOf(player).hitClip = clips::kHitPlayer.clip();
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
    if (f.minZ >= maxZ) continue;
    geometry.addFloor(origin.x + f.minX, origin.z + f.minZ, origin.x + f.maxX,
                      origin.z + std::min(f.maxZ, maxZ), f.y);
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
  if (level.hasAlly) {
    for (const auto& spot : level.ally.route) {
      if (spot.hasCover) solid(spot.cover, false);
    }
  }
  return geometry;
}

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
  if (const LevelRoute route = LevelRoute::walk(data, *mesh, levelOrigin(played_)); !route) {
    engine_.log().write("Level " + std::to_string(played_) + ": " + LevelFile::fileName(played_) +
                        ": " + route.field + ": " + route.reason);
  }
  // Everyone of the level walks it: civilians, enemies, allies and their walks.
  forEachObject(*level, [mesh](GameObject& o) {
    if (auto* motor = o.getComponent<kit::CharacterMotor>()) motor->navMesh = mesh;
    if (auto* walk = o.getComponent<AutoMovement>()) walk->navMesh = mesh;
  });
}

MissionSceneBuilder::LevelContext::LevelContext(const MissionSceneBuilder& builder, int number)
    : n(number),
      level(builder.levels_.level(number)),
      arena(builder.levels_.arenaOf(level)),
      origin(levelOrigin(number)),
      name(levelName(number)),
      seed(builder.game_.options().seed * 7919 + static_cast<std::uint64_t>(number) * 104729),
      types(missionTypes()),
      playerFirst(builder.players_.begin(), builder.players_.end()) {}

void MissionSceneBuilder::buildLevel(int n) {
  LevelContext c(*this, n);
  buildMarkers(c);
  buildCoverSets(c);
  // The level's objects: its waves first (the progression counts them by position), then the
  // ground, the enemies' covers and what the kind adds. Prison and allies are built before the
  // enemies so the enemies can aim at them.
  GameObject& levelObject = engine_.createObject(c.name, &gamePlay_->levelManager->transform());
  auto& navigation = levelObject.addComponent<LevelNavigation>();
  navigation.owner = navMeshes_->owner();
  levelObject.setActive(false);
  c.levelObject = &levelObject;
  if (n == played_) playedLevel_ = levelObject;
  if (c.level.hasPrison) buildPrison(c);
  for (std::size_t k = 0; k < c.level.waves.size(); ++k) {
    GameObject& wave = engine_.createObject("Wave" + std::to_string(k), &levelObject.transform());
    wave.setActive(false);
    c.waves.push_back(&wave);
  }
  buildProps(c);
  buildEnemies(c);
  if (c.allies) buildAllies(c);
}

// The start position, and one cover marker per step under the objective.
void MissionSceneBuilder::buildMarkers(LevelContext& c) {
  marker(engine_, gamePlay_->positionManager->transform(), c.name,
         c.origin + c.level.start.position, c.level.start.yaw, true);
  GameObject& markers = engine_.createObject(c.name, &objective_->transform());
  for (std::size_t k = 0; k < c.level.steps.size(); ++k) {
    const auto& m = c.level.steps[k].marker;
    GameObject& cover = marker(engine_, markers.transform(), "Marker" + std::to_string(k),
                               c.origin + m.position, m.yaw, false);
    // A tile turning on the floor shows where the soldier runs to next.
    GameObject& beacon = engine_.createObject("Beacon", &cover.transform());
    beacon.transform().setLocalPosition({0.f, 0.02f, 0.f});
    beacon.addComponent<Shape>(Shape::Kind::Box, glm::vec3{0.7f, 0.02f, 0.7f},
                               glm::vec4{0.2f, 0.8f, 1.f, 0.8f});
    beacon.addComponent<Rotator>();
  }
}

// One cover set per step, shown when the player reaches that step's marker.
void MissionSceneBuilder::buildCoverSets(LevelContext& c) {
  GameObject& coverSets = engine_.createObject(c.name, &gamePlay_->coverManager->transform());
  for (std::size_t k = 0; k < c.level.steps.size(); ++k) {
    GameObject& set = engine_.createObject("CoverSet" + std::to_string(k), &coverSets.transform());
    for (std::size_t b = 0; b < c.level.steps[k].cover.size(); ++b) {
      const LevelBox& box = c.level.steps[k].cover[b];
      kit::CoverParams cover;
      cover.name = "Cover" + std::to_string(b);
      cover.parent = &set.transform();
      cover.position = c.origin + box.center;
      cover.size = box.size;
      cover.color = c.arena.look.cover;
      cover.surface = c.arena.look.coverSurface;
      kit::buildCover(engine_, cover);
    }
    set.setActive(false);
  }
}

// The cell, its door and lock, and the civilians with the places they run to once freed. Made
// as a root and moved under the props once those exist.
void MissionSceneBuilder::buildPrison(LevelContext& c) {
  const LevelFile::Prison& data = c.level.prison;
  GameObject& prison = engine_.createObject("Prison");
  c.prison = &prison;
  PrisonDoorHandler& handler = prison.addComponent<PrisonDoorHandler>();
  for (std::size_t i = 0; i < data.cell.size(); ++i) {
    solidBox(engine_, prison.transform(), "Cell" + std::to_string(i), data.cell[i], c.origin,
             c.arena.look.wall, c.arena.look.wallSurface);
  }
  // Bars, not a wall: shots pass, and the walk out is on the mesh once it swings open.
  GameObject& door = engine_.createObject("Door", &prison.transform());
  door.transform().setPosition(c.origin + data.door.center);
  // Its face looks out, the way to the lock; the door's long side is its local x.
  const glm::vec3 out = doorOutside(data.door, data.lock);
  const float outYaw = glm::degrees(std::atan2(out.x, out.z));
  door.transform().setRotation(yawRotation(outYaw));
  buildGateLeaves(engine_, door.transform(), data.door);
  Animator& doorAnimation = door.addComponent<Animator>();
  doorAnimation.play("Open");
  doorAnimation.setEnabled(false);
  handler.prisonDoor = doorAnimation;

  kit::PrisonLockParams lock;
  lock.name = "PrisonLock";
  lock.parent = &prison.transform();
  lock.position = c.origin + data.lock;
  lock.health = data.lockHealth;
  lock.faceYawDegrees = outYaw;
  GameObject& lockObject = kit::buildPrisonLock(engine_, lock, c.types);
  roleOf(lockObject).IsPrisonDoor = true;
  DoorSwing& swing = door.addComponent<DoorSwing>();
  swing.animator = doorAnimation;
  if (Transform* drawing = lockObject.transform().findChild(kit::kPadlockName)) {
    swing.padlock = drawing->gameObject();
    swing.padlockDrop = data.lock.y - lock.size.y * 0.5f - 0.05f;
  }

  GameObject& destinations = engine_.createObject("Destinations", &prison.transform());
  for (std::size_t i = 0; i < data.civilians.size(); ++i) {
    const auto& civ = data.civilians[i];
    GameObject& goal = marker(engine_, destinations.transform(), "Destination" + std::to_string(i),
                              c.origin + civ.destination, 180.f, true);
    kit::CharacterParams params;
    params.name = "Civilian_" + twoDigits(c.n) + "_" + std::to_string(i);
    params.parent = &prison.transform();
    params.position = c.origin + civ.position;
    params.yawDegrees = 180.f;
    params.health = params.maxHealth = kCivilianHealth;
    params.bodyColor = kCivilianColour;
    params.figure = shop_.figure("civilian");
    GameObject& civilian = kit::buildCivilian(engine_, params, c.types);
    roleOf(civilian).IsCivilian = true;
    CivilianAutoMovement& walk = civilian.addComponent<CivilianAutoMovement>();
    walk._target = goal;
    handler.civilian.emplace_back(walk);
    c.civilians.emplace_back(civilian);
  }
}

// The ground and the arena's blocks, cut at the level's far end; the prison; the allies' root
// with the ally's cover.
void MissionSceneBuilder::buildProps(LevelContext& c) {
  GameObject& props = engine_.createObject("Props", &c.levelObject->transform());
  c.props = &props;
  const float maxZ = levelExtentZ(c.level);
  for (const Arena::Floor& f : c.arena.floors) {
    if (f.minZ >= maxZ) continue;
    const float z1 = std::min(f.maxZ, maxZ);
    LevelBox slab;
    slab.size = {f.maxX - f.minX, 0.2f, z1 - f.minZ};
    slab.center = {(f.minX + f.maxX) * 0.5f, f.y - 0.1f, (f.minZ + z1) * 0.5f};
    solidBox(engine_, props.transform(), "Floor", slab, c.origin, c.arena.look.floor,
             c.arena.look.floorSurface);
  }
  for (std::size_t b = 0; b < c.arena.blocks.size(); ++b) {
    if (auto cropped = cropBox(c.arena.blocks[b], maxZ)) {
      GameObject& block = solidBox(engine_, props.transform(), "Block" + std::to_string(b),
                                   *cropped, c.origin, c.arena.look.wall, c.arena.look.wallSurface);
      if (c.arena.isPlatform(static_cast<int>(b))) {
        dressPlatform(engine_, block, *cropped, fightSides(*cropped, c.level));
      }
    }
  }
  if (c.prison) c.prison->transform().setParent(&props.transform());
  if (!c.level.hasAlly) return;
  GameObject& alliesRoot = engine_.createObject("Allies", &props.transform());
  c.allies = &alliesRoot;
  const auto allyCover = [&](const LevelBox& box, const std::string& name) {
    kit::CoverParams cover;
    cover.name = name;
    cover.parent = &alliesRoot.transform();
    cover.position = c.origin + box.center;
    cover.size = box.size;
    cover.color = c.arena.look.cover;
    cover.surface = c.arena.look.coverSurface;
    kit::buildCover(engine_, cover);
  };
  if (c.level.ally.hasCover) allyCover(c.level.ally.cover, "AllyCover");
  const auto& route = c.level.ally.route;
  for (std::size_t k = 0; k < route.size(); ++k) {
    if (route[k].hasCover) allyCover(route[k].cover, "AllyCover_" + std::to_string(k));
  }
}

// Every wave's enemies with their covers and the bars over their heads.
void MissionSceneBuilder::buildEnemies(LevelContext& c) {
  const LevelFile& level = c.level;
  int enemyIndex = 0;
  for (std::size_t k = 0; k < level.waves.size(); ++k) {
    for (std::size_t j = 0; j < level.waves[k].size(); ++j, ++enemyIndex) {
      const LevelFile::Enemy& e = level.waves[k][j];
      const LevelFile::EnemyStats& stats = level.stats(e.kind);
      const bool sniper = e.kind == LevelFile::EnemyKind::sniper;
      if (e.hasCover) {
        kit::CoverParams cover;
        cover.name = "EnemyCover_" + std::to_string(k) + "_" + std::to_string(j);
        cover.parent = &c.props->transform();
        cover.position = c.origin + e.cover.center;
        cover.size = e.cover.size;
        cover.color = c.arena.look.cover;
        cover.surface = c.arena.look.coverSurface;
        kit::buildCover(engine_, cover);
      }
      kit::EnemyParams params;
      params.character.name =
          "Enemy_" + twoDigits(c.n) + "_" + std::to_string(k) + "_" + std::to_string(j);
      params.character.parent = &c.waves[k]->transform();
      params.character.position = c.origin + e.pose.position;
      params.character.yawDegrees = e.pose.yaw;
      params.character.health = params.character.maxHealth = stats.health;
      params.character.bodyColor = MenuShowcase::enemyColour(static_cast<std::size_t>(e.kind));
      params.character.headColor = MenuShowcase::kEnemyMask;
      // Each kind its own outline too, its figure named after it: a helmeted rifleman, a
      // sniper in a wide hat and a cape, a rusher bulked out in armour and a gas mask.
      params.character.figure =
          shop_.figure(LevelFile::kEnemyKindNames[static_cast<std::size_t>(e.kind)]);
      params.ai.damage = stats.damage;
      params.ai.fireRate = 1.f / stats.fireInterval;
      params.ai.accuracy = stats.accuracy;
      params.ai.accuracyAtRange = stats.accuracy * (sniper ? kSniperFalloff : kFalloff);
      params.ai.range = stats.range;
      if (sniper) params.ai.reactionTime = kSniperReaction;
      if (stats.aimTime > 0.f) params.ai.reactionTime = stats.aimTime;
      params.ai.seed = c.seed + static_cast<std::uint64_t>(enemyIndex);
      // Their sidearms crack lighter than the player's rifle: incoming fire reads as theirs.
      params.gun.shotClip = clips::kShotPistol.clip();
      params.gun.model = e.kind == LevelFile::EnemyKind::rusher ? carriedModel(shop_, 0, false)
                                                                : carriedModel(shop_, 2, sniper);
      // A copied projectile per shot would cost allocations every few frames of a fight; the
      // soldiers' hits land at once.
      params.ai.projectileVisual = false;
      // Who they shoot at first: the ally below the sniper (set in buildAllies), a prisoner for
      // some where the prisoners are at risk, else the player.
      params.ai.policy = kit::EnemyAI::TargetPolicy::InOrder;
      if (level.hasAlly) {
        // Filled in once the allies exist.
      } else if (level.hasPrison && level.prison.civiliansAtRisk && j % 3 == 1) {
        // A prisoner he can see, else the player: walls keep the cell's far corners safe.
        params.ai.targets = c.civilians;
        params.ai.targets.insert(params.ai.targets.end(), c.playerFirst.begin(),
                                 c.playerFirst.end());
        params.ai.requireLineOfSight = true;
      } else {
        params.ai.targets = c.playerFirst;
      }
      GameObject& enemy = kit::buildEnemy(engine_, params, c.types);
      roleOf(enemy).IsEnemy = true;
      roleOf(enemy).hitClip = clips::kHitEnemy.clip();
      if (params.ai.requireLineOfSight) enemy.getComponent<kit::EnemyAI>()->chooseInSight = true;
      if (sniper) {
        // Of no size until he takes aim.
        GameObject& laser = engine_.createObject("AimLaser", &enemy.transform());
        laser.addComponent<Shape>(Shape::Kind::Box, glm::vec3{0.f}, kLaserColour);
        enemy.addComponent<SniperAim>().laser = laser;
      }
      if (level.ducks(e)) {
        // Down behind a cover no higher than a table: up, his chest shows over it.
        enemy.getComponent<kit::CharacterMotor>()->duckKeeps = kDuckKeeps;
        auto& peek = enemy.addComponent<kit::CoverPeek>();
        peek.exposeTime = stats.exposeTime;
        peek.hideTime = stats.hideTime;
        peek.seed = c.seed * 31 + 9001 + static_cast<std::uint64_t>(enemyIndex);
        if (level.squad.upAtOnce > 0) {
          GameObject& group = *c.waves[k];
          auto* squad = group.getComponent<kit::PeekSquad>();
          if (!squad) {
            squad = &group.addComponent<kit::PeekSquad>();
            squad->upAtOnce = level.squad.upAtOnce;
            squad->pause = level.squad.pause;
            squad->seed = c.seed * 37 + 77 + k;
          }
          peek.squad = *squad;
        }
      }
      if (e.hasRushTo) {
        GameObject& goal = marker(engine_, c.props->transform(), params.character.name + "_RushTo",
                                  c.origin + e.rushTo, e.pose.yaw, true);
        enemy.addComponent<RusherMovement>()._target = goal;
      }

      // The bar over the enemy's head.
      GameObject& bar = engine_.createObject("HealthBillboard", &enemy.transform());
      bar.transform().setLocalPosition({0.f, 2.2f, 0.f});
      // A world-space canvas a metre wide; the back and the fill cover all of it.
      bar.addComponent<Canvas>(Canvas::RenderMode::WorldSpace, glm::vec2{100.f, 12.f});
      bar.addComponent<RectTransform>();
      for (const char* part : {"Back", "Fill"}) {
        auto& rect = engine_.createObject(part, &bar.transform()).addComponent<RectTransform>();
        rect.anchorMin = {0.f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
      }
      bar.transform().child(0).gameObject().addComponent<Image>(glm::vec4{0, 0, 0, 0.6f});
      bar.transform().child(1).gameObject().addComponent<Image>(glm::vec4{0.9f, 0.2f, 0.2f, 1.f});
      bar.addComponent<CameraFacingBillboard>().CH = enemy.getComponent<CharacterHealth>();
      c.enemies.emplace_back(enemy);
    }
  }
}

// One ally per playable character (the one matching the player's choice is switched on), and
// every enemy of the level turned on the ally first.
void MissionSceneBuilder::buildAllies(LevelContext& c) {
  const LevelFile::Ally& data = c.level.ally;
  ActivateAllySoldier& activate = c.allies->addComponent<ActivateAllySoldier>();
  // His spots up the street, one per wave, shared by every ally (only one comes in).
  std::vector<Ref<GameObject>> route;
  for (std::size_t k = 0; k < data.route.size(); ++k) {
    const LevelPose& spot = data.route[k].pose;
    route.emplace_back(marker(engine_, c.allies->transform(), "AllySpot" + std::to_string(k),
                              c.origin + spot.position, spot.yaw, true));
  }
  std::vector<Ref<GameObject>> allies;
  for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
    kit::AllyParams params;
    params.character.name = "Ally_" + twoDigits(c.n) + "_" + std::to_string(i);
    params.character.parent = &c.allies->transform();
    params.character.position = c.origin + data.pose.position;
    params.character.yawDegrees = data.pose.yaw;
    params.character.health = params.character.maxHealth = data.health;
    params.character.bodyColor = kAllyColour;
    params.character.figure = shop_.figure("ally");
    params.character.active = false;
    params.ai.targets = c.enemies;
    params.ai.policy = kit::EnemyAI::TargetPolicy::Nearest;
    params.ai.damage = data.damage;
    params.ai.fireRate = 1.f / data.fireInterval;
    params.ai.accuracy = data.accuracy;
    params.ai.accuracyAtRange = data.accuracyAtRange;
    params.ai.range = data.sight;
    params.ai.seed = c.seed + 5000 + i;
    params.ai.projectileVisual = false;
    params.gun.model = carriedModel(shop_, 4, false);
    GameObject& ally = kit::buildAllySoldier(engine_, params, c.types);
    roleOf(ally).IsAlly = true;
    ally.addComponent<AllyHealthSetting>().allyHealthBar = allyBar_;
    if (!route.empty()) {
      AllyAutoMovement& walk = ally.addComponent<AllyAutoMovement>();
      walk._targetObjective = objective_;
      walk.route = route;
    }
    activate.AllyManager.emplace_back(ally);
    allies.emplace_back(ally);
  }
  // The snipers go for the player on his rooftop first, and so does every other soldier; the
  // rest for the ally. Each turns to the other when the first is out of his sight, so the player
  // who shows himself is shot at whatever the ally does.
  std::size_t index = 0;
  for (const Ref<GameObject>& e : c.enemies) {
    const bool second = index++ % 2 == 1;
    if (auto* ai = e->getComponent<kit::EnemyAI>()) {
      const bool playerFirst = second || e->getComponent<SniperAim>() != nullptr;
      ai->targets = playerFirst ? c.playerFirst : allies;
      const auto& then = playerFirst ? allies : c.playerFirst;
      ai->targets.insert(ai->targets.end(), then.begin(), then.end());
      ai->chooseInSight = true;
      ai->requireLineOfSight = true;
    }
  }
}

}  // namespace cp
