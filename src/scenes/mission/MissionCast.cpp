#include "scenes/mission/MissionCast.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "menus/Catalogue.h"
#include "mission/ActivateAllySoldier.h"
#include "mission/AllyAutoMovement.h"
#include "mission/AllyHealthSetting.h"
#include "mission/CameraFacingBillboard.h"
#include "mission/CharacterHealth.h"
#include "mission/CharacterHealthBar.h"
#include "mission/CivilianAutoMovement.h"
#include "mission/EnablePlayerGun.h"
#include "mission/FollowBulletGun.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/GamePlay.h"
#include "mission/LevelTable.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/PrisonDoorHandler.h"
#include "mission/RusherMovement.h"
#include "mission/SniperAim.h"
#include "mission/TargetObjective.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CoverPeek.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PeekSquad.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/EnemyMarks.h"
#include "scenes/MenuShowcase.h"
#include "scenes/mission/LevelBuild.h"
#include "scenes/mission/MissionParts.h"

namespace cp {

namespace {

const glm::vec4 kLaserColour{1.f, 0.15f, 0.1f, 0.85f};
const glm::vec4 kCivilianColour{0.85f, 0.8f, 0.45f, 1.f};
const glm::vec4 kAllyColour{0.25f, 0.4f, 0.7f, 1.f};

constexpr float kCivilianHealth = 200.f;
constexpr std::size_t kAllyGun = 4;  // from the shop's front
constexpr float kFollowBulletSpeed = 15.f;

// What the shop's figures (each 0 to 1, as its bars show them) make of a player's gun and of
// the character who carries it: a value at 0, and how much a full bar adds.
struct Scale {
  float atNone;
  float perBar;
  float of(float bar) const { return atNone + perBar * bar; }
};
constexpr Scale kFireRate{2.f, 8.f};       // shots a second
constexpr Scale kReloadTime{2.2f, -1.2f};  // seconds, by the gun's stability
constexpr float kMostSpread = 1.2f;        // degrees, for a gun of no accuracy
constexpr int kClipSizeAtNone = 8;         // rounds, and a full bar adds
constexpr float kClipSizePerBar = 40.f;
constexpr int kReserveClips = 50;  // carried beyond the clip
constexpr Scale kPlayerHealth{120.f, 160.f};
constexpr Scale kRunSpeed{3.f, 1.5f};  // metres a second
constexpr Scale kSprintSpeed{5.f, 3.f};
// The sniper's hands: every gun scoped, steadier and harder hitting.
constexpr float kMarksmanScope = 15.f;  // the scope's field of view, degrees
constexpr float kMarksmanDamage = 1.5f;
constexpr float kMarksmanSpread = 0.25f;

kit::GunParams gunParams(const GunDetails& gun, std::size_t index, bool marksman,
                         std::uint64_t seed) {
  kit::GunParams p;
  p.name = "Gun" + std::to_string(index + 1);
  p.damage = gun.hitDamage();
  p.fireRate = kFireRate.of(gun.fireRateVar);
  p.clipSize = kClipSizeAtNone + static_cast<int>(kClipSizePerBar * gun.clipSizeVar);
  p.reserveAmmo = kReserveClips * p.clipSize;
  p.reloadTime = kReloadTime.of(gun.stabilityVar);
  p.spread = kMostSpread * (1.f - gun.accuracyVar);
  if (marksman) {
    p.scopeFieldOfView = kMarksmanScope;
    p.shotClip = clips::kShotSniper.clip();
    p.damage *= kMarksmanDamage;
    p.spread *= kMarksmanSpread;
  }
  // The marksman's guns all carry a scope, and show it.
  p.model = marksman ? gun.model.scoped() : gun.model;
  p.seed = seed + index;
  return p;
}

// What the others carry, guns the player knows from the shop: each enemy kind the one the level
// table gives it, the ally the fifth.
const kit::GunModel& carriedModel(const Catalogue& shop, std::size_t fromFront, bool last) {
  const std::size_t n = shop.guns.size();
  return shop.guns[last ? n - 1 : std::min(fromFront, n - 1)].model;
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

}  // namespace

MissionCast::MissionCast(Engine& engine, const Catalogue& shop, const LevelTable& table, Ties ties)
    : engine_(engine), shop_(shop), table_(table), ties_(std::move(ties)) {}

// ---------------------------------------------------------------- the players

const std::vector<Ref<GameObject>>& MissionCast::players(std::uint64_t seed) {
  GameObject& playersRoot = engine_.createObject("PlayersManager");
  const kit::KitTypes types = MissionParts::missionTypes();
  const std::size_t count = shop_.characters.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CharacterDetails& details = shop_.characters[i];
    const bool marksman = i + 1 == count;
    kit::SoldierParams params;
    params.character.name = "Player" + std::to_string(i);
    params.character.parent = &playersRoot.transform();
    params.character.active = false;
    params.character.maxHealth = kPlayerHealth.of(details.hpVar);
    params.character.health = params.character.maxHealth;
    params.character.runSpeed = kRunSpeed.of(details.speedVar);
    params.character.sprintSpeed = kSprintSpeed.of(details.speedVar);
    params.character.bodyColor = MenuShowcase::playerColour(i);
    params.character.figure = shop_.figure(details.figure);
    params.guns.clear();
    for (std::size_t g = 0; g < shop_.guns.size(); ++g) {
      params.guns.push_back(gunParams(shop_.guns[g], g, marksman, seed * 131 + i * 17));
    }
    params.equipped = 0;
    params.crosshair = ties_.crosshair;
    GameObject& player = kit::buildPlayerSoldier(engine_, params, types);
    MissionParts::roleOf(player).IsPlayer = true;
    MissionParts::roleOf(player).hitClip = clips::kHitPlayer.clip();
    if (auto* inventory = player.getComponent<kit::Inventory>()) {
      for (const Ref<kit::Gun>& gun : inventory->weapons) {
        if (auto* follow = dynamic_cast<FollowBulletGun*>(gun.get())) {
          addFollowBullet(engine_, *follow);
        }
      }
    }
    PlayerAutoMovement& walk = player.addComponent<PlayerAutoMovement>();
    walk._targetObjective = ties_.objective;
    player.addComponent<EnablePlayerGun>();
    players_.emplace_back(player);
  }
  return players_;
}

// ---------------------------------------------------------------- the prisoners

void MissionCast::civilians(LevelBuild& c) {
  const LevelFile::Prison& data = c.level.prison;
  GameObject& prison = *c.prison;
  PrisonDoorHandler& handler = *prison.getComponent<PrisonDoorHandler>();
  GameObject& destinations = engine_.createObject("Destinations", &prison.transform());
  for (std::size_t i = 0; i < data.civilians.size(); ++i) {
    const auto& civ = data.civilians[i];
    GameObject& goal =
        MissionParts::marker(engine_, destinations.transform(), "Destination" + std::to_string(i),
                             c.origin + civ.destination, 180.f, true);
    kit::CharacterParams params;
    params.name = "Civilian_" + MissionParts::twoDigits(c.n) + "_" + std::to_string(i);
    params.parent = &prison.transform();
    params.position = c.origin + civ.position;
    params.yawDegrees = 180.f;
    params.health = params.maxHealth = kCivilianHealth;
    params.bodyColor = kCivilianColour;
    params.figure = shop_.figure("civilian");
    GameObject& civilian = kit::buildCivilian(engine_, params, c.types);
    MissionParts::roleOf(civilian).IsCivilian = true;
    CivilianAutoMovement& walk = civilian.addComponent<CivilianAutoMovement>();
    walk._target = goal;
    handler.civilian.emplace_back(walk);
    c.civilians.emplace_back(civilian);
  }
}

// ---------------------------------------------------------------- the enemies

void MissionCast::enemies(LevelBuild& c) {
  const LevelFile& level = c.level;
  int enemyIndex = 0;
  for (std::size_t k = 0; k < level.waves.size(); ++k) {
    for (std::size_t j = 0; j < level.waves[k].size(); ++j, ++enemyIndex) {
      const LevelFile::Enemy& e = level.waves[k][j];
      const bool sniper = e.kind == LevelFile::EnemyKind::sniper;
      if (e.hasCover) enemyCover(c, e, k, j);
      const kit::EnemyParams params = enemyParams(c, k, j, enemyIndex);
      GameObject& enemy = kit::buildEnemy(engine_, params, c.types);
      MissionParts::roleOf(enemy).IsEnemy = true;
      MissionParts::roleOf(enemy).hitClip = clips::kHitEnemy.clip();
      if (params.ai.requireLineOfSight) enemy.getComponent<kit::EnemyAI>()->chooseInSight = true;
      if (sniper) {
        // Of no size until he takes aim.
        GameObject& laser = engine_.createObject("AimLaser", &enemy.transform());
        laser.addComponent<Shape>(Shape::Kind::Box, glm::vec3{0.f}, kLaserColour).beam = true;
        AudioSource& warning = laser.addComponent<AudioSource>();
        warning.clip = clips::kSniperAim.clip();
        SniperAim& aim = enemy.addComponent<SniperAim>();
        aim.laser = laser;
        aim.warning = warning;
      }
      if (level.ducks(e)) duckBehindCover(c, enemy, e, k, enemyIndex);
      if (e.hasRushTo) {
        GameObject& goal =
            MissionParts::marker(engine_, c.props->transform(), params.character.name + "_RushTo",
                                 c.origin + e.rushTo, e.pose.yaw, true);
        enemy.addComponent<RusherMovement>()._target = goal;
      }
      healthBillboard(enemy);
      c.enemies.emplace_back(enemy);
    }
  }
}

void MissionCast::enemyCover(LevelBuild& c, const LevelFile::Enemy& e, std::size_t k,
                             std::size_t j) {
  kit::CoverParams cover;
  cover.name = "EnemyCover_" + std::to_string(k) + "_" + std::to_string(j);
  cover.parent = &c.props->transform();
  cover.position = c.origin + e.cover.center;
  cover.size = e.cover.size;
  cover.color = c.arena.look.cover;
  cover.surface = c.arena.look.coverSurface;
  kit::buildCover(engine_, cover);
}

// How enemy j of wave k is made: his kind's look, gun and tuning, the level's figures for his
// kind, and whom he shoots at first.
kit::EnemyParams MissionCast::enemyParams(const LevelBuild& c, std::size_t k, std::size_t j,
                                          int enemyIndex) const {
  const LevelFile& level = c.level;
  const LevelFile::Enemy& e = level.waves[k][j];
  const LevelFile::EnemyStats& stats = level.stats(e.kind);
  const LevelTable::Enemy& kind = table_.enemy(e.kind);
  kit::EnemyParams params;
  params.character.name =
      "Enemy_" + MissionParts::twoDigits(c.n) + "_" + std::to_string(k) + "_" + std::to_string(j);
  params.character.parent = &c.waves[k]->transform();
  params.character.position = c.origin + e.pose.position;
  params.character.yawDegrees = e.pose.yaw;
  params.character.health = params.character.maxHealth = stats.health;
  params.character.height = table_.body().height;
  params.character.headRadius = table_.body().headRadius;
  // Each kind its own outline and colours, its figure named after it: a helmeted rifleman in
  // red-brown, a sniper in a wide hat and a cape in dark maroon, a rusher bulked out in armour
  // and a gas mask in loud orange.
  params.character.figure =
      shop_.figure(LevelFile::kEnemyKindNames[static_cast<std::size_t>(e.kind)]);
  params.ai.damage = stats.damage;
  params.ai.fireRate = 1.f / stats.fireInterval;
  params.ai.accuracy = stats.accuracy;
  params.ai.accuracyAtRange = stats.accuracy * kind.accuracyAtRange;
  params.ai.range = stats.range;
  if (kind.reactionTime > 0.f) params.ai.reactionTime = kind.reactionTime;
  if (stats.aimTime > 0.f) params.ai.reactionTime = stats.aimTime;
  params.ai.seed = c.seed + static_cast<std::uint64_t>(enemyIndex);
  // Their sidearms crack lighter than the player's rifle: incoming fire reads as theirs.
  params.gun.shotClip = clips::kShotPistol.clip();
  params.gun.model = carriedModel(shop_, static_cast<std::size_t>(kind.gun), kind.heaviestGun);
  // A copied projectile per shot would cost allocations every few frames of a fight; the
  // soldiers' hits land at once.
  params.ai.projectileVisual = false;
  // Who they shoot at first: the ally below the sniper (set in allies), a prisoner for some
  // where the prisoners are at risk, else the player.
  params.ai.policy = kit::EnemyAI::TargetPolicy::InOrder;
  if (level.hasAlly) {
    // Filled in once the allies exist.
  } else if (level.hasPrison && level.prison.civiliansAtRisk && j % 3 == 1) {
    // A prisoner he can see, else the player: walls keep the cell's far corners safe.
    params.ai.targets = c.civilians;
    params.ai.targets.insert(params.ai.targets.end(), c.playerFirst.begin(), c.playerFirst.end());
    params.ai.requireLineOfSight = true;
  } else {
    params.ai.targets = c.playerFirst;
  }
  return params;
}

// Down behind a cover no higher than a table: up, his chest shows over it. The ducking soldiers
// of a wave take turns when the level says so.
void MissionCast::duckBehindCover(LevelBuild& c, GameObject& enemy, const LevelFile::Enemy& e,
                                  std::size_t k, int enemyIndex) {
  const LevelFile& level = c.level;
  const LevelFile::EnemyStats& stats = level.stats(e.kind);
  enemy.getComponent<kit::CharacterMotor>()->duckKeeps = table_.body().duckKeeps;
  auto& peek = enemy.addComponent<kit::CoverPeek>();
  peek.exposeTime = stats.exposeTime;
  peek.hideTime = stats.hideTime;
  peek.seed = c.seed * 31 + 9001 + static_cast<std::uint64_t>(enemyIndex);
  if (level.squad.upAtOnce <= 0) return;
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

// The bar over the enemy's head.
void MissionCast::healthBillboard(GameObject& enemy) {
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
  Image& fill =
      bar.transform().child(1).gameObject().addComponent<Image>(glm::vec4{0.9f, 0.2f, 0.2f, 1.f});
  enemyMarks::onWorldBar(engine_, bar, fill, enemy.getComponent<SniperAim>() != nullptr);
  bar.addComponent<CameraFacingBillboard>().CH = enemy.getComponent<CharacterHealth>();
}

// ---------------------------------------------------------------- the allies

// One ally per playable character (the one matching the player's choice is switched on).
void MissionCast::allies(LevelBuild& c) {
  const LevelFile::Ally& data = c.level.ally;
  ActivateAllySoldier& activate = c.allies->addComponent<ActivateAllySoldier>();
  // His spots up the street, one per wave, shared by every ally (only one comes in).
  std::vector<Ref<GameObject>> route;
  for (std::size_t k = 0; k < data.route.size(); ++k) {
    const LevelPose& spot = data.route[k].pose;
    route.emplace_back(MissionParts::marker(engine_, c.allies->transform(),
                                            "AllySpot" + std::to_string(k),
                                            c.origin + spot.position, spot.yaw, true));
  }
  std::vector<Ref<GameObject>> allies;
  for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
    kit::AllyParams params;
    params.character.name = "Ally_" + MissionParts::twoDigits(c.n) + "_" + std::to_string(i);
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
    params.gun.model = carriedModel(shop_, kAllyGun, false);
    GameObject& ally = kit::buildAllySoldier(engine_, params, c.types);
    MissionParts::roleOf(ally).IsAlly = true;
    ally.addComponent<AllyHealthSetting>().allyHealthBar = ties_.allyBar;
    if (!route.empty()) {
      AllyAutoMovement& walk = ally.addComponent<AllyAutoMovement>();
      walk._targetObjective = ties_.objective;
      walk.route = route;
    }
    activate.AllyManager.emplace_back(ally);
    allies.emplace_back(ally);
  }
  turnOnTheAlly(c, allies);
}

// The snipers go for the player on his rooftop first, and so does every other soldier; the rest
// for the ally. Each turns to the other when the first is out of his sight, so the player who
// shows himself is shot at whatever the ally does.
void MissionCast::turnOnTheAlly(LevelBuild& c, const std::vector<Ref<GameObject>>& allies) {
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
