#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Shape.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/FigureModel.h"
#include "platform/kit/GunModel.h"

namespace cp {
class GameObject;
class Transform;
}  // namespace cp

namespace cp::nav {
class NavMesh;
}

namespace cp::kit {

class Crosshair;

// Plain parameters for the builders, so a scene fills them from its data files. Defaults are
// the early-level tuning: a person or the bot clears a wave from cover comfortably; later
// levels raise enemy health, accuracy, rate and count through these same fields.

struct GunParams {
  std::string name = "Rifle";
  float damage = 34.f;  // three body hits or one head hit drop a 100-point soldier
  float fireRate = 6.f;
  int clipSize = 30;
  int reserveAmmo = 600;
  bool unlimitedReserve = false;
  float reloadTime = 1.6f;
  float spread = 0.4f;
  float range = 200.f;
  float scopeFieldOfView = 0.f;
  bool useProjectile = true;                 // false: hits land the moment the gun fires
  float projectileSpeed = 80.f;              // the template's speed
  glm::vec3 holdOffset{0.25f, 1.3f, 0.35f};  // from the character's feet
  glm::vec3 muzzleOffset{0.f, 0.f, 0.45f};   // from the gun
  // Drawn as `model` when it has parts, else as one box of `size` and `color`.
  glm::vec3 size{0.07f, 0.12f, 0.7f};
  glm::vec4 color{0.15f, 0.15f, 0.17f, 1.f};
  GunModel model;
  std::uint64_t seed = 1;
  // The report of its shot, by class: rifle, pistol or sniper.
  AudioClip shotClip = clips::kShotRifle.clip();
};

// The scoped rifle of the sniper levels: one body hit nearly kills, a head hit always does.
GunParams sniperRifleParams();
GunParams pistolParams();

struct CharacterParams {
  std::string name = "Character";
  Transform* parent = nullptr;
  glm::vec3 position{0.f};
  float yawDegrees = 0.f;
  bool active = true;
  float health = 100.f;
  float maxHealth = 100.f;
  float damageMultiplier = 1.f;
  float height = 1.8f;
  float radius = 0.35f;
  float headRadius = 0.14f;
  float headDamageMultiplier = 3.f;
  glm::vec4 bodyColor{0.35f, 0.45f, 0.3f, 1.f};
  glm::vec4 headColor{0.85f, 0.7f, 0.55f, 1.f};
  // Drawn as this figure of parts; with none, as a capsule with a head in the colours above.
  FigureModel figure;
  float walkSpeed = 1.6f;
  float runSpeed = 3.5f;
  float sprintSpeed = 6.f;
  const nav::NavMesh* navMesh = nullptr;
};

struct AiParams {
  std::vector<Ref<GameObject>> targets;
  EnemyAI::TargetPolicy policy = EnemyAI::TargetPolicy::InOrder;
  float damage = 5.f;
  float fireRate = 0.5f;
  float accuracy = 0.45f;
  float accuracyAtRange = 0.1f;
  float range = 60.f;
  float coverHitFactor = 0.5f;
  float headShotChance = 0.f;
  float reactionTime = 1.2f;
  bool requireLineOfSight = false;
  bool projectileVisual = true;  // shots fly as the gun's projectiles
  std::uint64_t seed = 1;
};

struct SoldierParams {
  CharacterParams character;
  std::vector<GunParams> guns{GunParams{}};
  int equipped = 0;
  Ref<Crosshair> crosshair;
  bool grenadeTemplate = true;  // a Grenade template under the character for throws
  float grenadeDamage = 120.f;
  float grenadeRadius = 5.f;
  float grenadeFuse = 2.f;
};

struct AllyParams {
  CharacterParams character;
  AiParams ai;
  GunParams gun;
};

struct EnemyParams {
  CharacterParams character;
  AiParams ai;
  GunParams gun;
};

struct PrisonLockParams {
  std::string name = "PrisonLock";
  Transform* parent = nullptr;
  glm::vec3 position{0.f};
  glm::vec3 size{0.3f, 0.4f, 0.15f};
  float health = 60.f;
  glm::vec4 color{0.78f, 0.62f, 0.2f, 1.f};  // the padlock's brass body
  // Which way the padlock's face looks, degrees about +y (0: along +z); the collider, a box of
  // `size` along the world's axes, does not turn with it.
  float faceYawDegrees = 0.f;
  // The game's death rules run only for a health component with a motor, so the lock carries
  // a motor that never moves.
  bool withMotor = true;
  bool active = true;
};

struct CoverParams {
  std::string name = "Cover";
  Transform* parent = nullptr;
  glm::vec3 position{0.f};  // centre of the box
  glm::vec3 size{2.f, 1.1f, 0.6f};
  float yawDegrees = 0.f;
  glm::vec4 color{0.45f, 0.38f, 0.28f, 1.f};
  Shape::Surface surface = Shape::Surface::Plain;
  bool active = true;
};

struct CameraParams {
  std::string name = "Main Camera";
  Transform* parent = nullptr;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  float normalFieldOfView = 60.f;
  float zoomFieldOfView = 20.f;
  float yawDegrees = 0.f;
  float pitchDegrees = 8.f;
  // Over the right shoulder and above the helmet, close: the figure sits low on the left and
  // the middle of the view, round the crosshair, stays clear of it (see FollowCamera).
  glm::vec3 pivotOffset{0.f, 2.25f, 0.f};
  float distance = 2.2f;
  float zoomDistance = 1.2f;
  float shoulderOffset = 0.55f;
};

// A HUD widget's place: anchors at a screen corner or centre, an offset and a size in pixels.
struct WidgetParams {
  std::string name;
  Transform* parent = nullptr;  // the canvas
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 size{200.f, 24.f};
  glm::vec4 color{1.f};  // text colour, or the bar's fill
  glm::vec4 backColor{0.f, 0.f, 0.f, 0.5f};
  int fontSize = 24;
  bool active = true;
};

}  // namespace cp::kit
