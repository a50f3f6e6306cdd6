/*
 * Builds whole game objects from parameter structs: soldiers, enemies, civilians, guns, grenades,
 * prison locks, cover, the follow camera and HUD widgets. Each builder makes its root inactive,
 * adds and fills the components, and switches the root on last, so nothing wakes half configured.
 * Characters share one path: buildBody gives them motor, health, colliders and figure, then
 * armWith or a loop over buildGun adds weapons, and the inventory equips one. Motors, health,
 * guns, AI and several other parts are obtained through KitTypes rather than added here by name.
 * References between parts, such as muzzle, fill or target, are wired before activation.
 */
#include "platform/kit/KitFactory.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/Cover.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/EnemyMarker.h"
#include "platform/kit/GunHold.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/PlayerInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cp::kit {

namespace {

// A root (or child) made inactive at once, so nothing on it wakes before it is finished.
GameObject& makeInactive(Engine& engine, const std::string& name, Transform* parent) {
  GameObject& object = engine.createObject(name, parent);
  object.setActive(false);
  return object;
}

// A source the character's or the gun's sounds play on, placed in the world.
AudioSource& worldSound(GameObject& object) {
  AudioSource& source = object.addComponent<AudioSource>();
  source.spatialBlend = 1.f;
  return source;
}

// Turns about the y axis; a positive angle carries +z towards +x, so 90 degrees makes local +z
// point along +x.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Drawn slimmer than the collider: a person's shoulders, not the room a body keeps.
float figureRadius(const CharacterParams& p) { return p.radius * 0.75f; }

// The parts every character shares; returns the motor.
CharacterMotor& buildBody(GameObject& root, const CharacterParams& p, const KitTypes& types) {
  // The root's origin is the character's feet: the capsule below is centred at half its own
  // height, so it stands on this point.
  root.transform().setPosition(p.position);
  root.transform().setRotation(yaw(p.yawDegrees));
  root.addComponent<physics::RigidBody>();
  CharacterMotor& motor = types.motor(root);
  motor.walkSpeed = p.walkSpeed;
  motor.runSpeed = p.runSpeed;
  motor.sprintSpeed = p.sprintSpeed;
  motor.navMesh = p.navMesh;
  Health& health = types.health(root);
  // Both values go straight into the fields, past setHealth, so nothing clamps them and no change
  // listener runs. p.health should already lie in 0..maxHealth, or fraction() starts outside 0..1.
  health.maxHealth = p.maxHealth;
  health.health = p.health;
  health.damageMultiplier = p.damageMultiplier;
  health.sound = worldSound(root);
  root.addComponent<Animator>();

  // The head sits on top of the body capsule, so a ray meets one or the other first.
  const float headCentre = p.height - p.headRadius;
  // With height 1.8 and headRadius 0.15 the head's centre is at 1.65 and the body is 1.5 tall: the
  // capsule fills 0 to 1.5 and the head sphere 1.5 to 1.8. buildFigure works out the same two
  // values for what is drawn, so a change to one formula has to be made in both.
  const float bodyHeight = headCentre - p.headRadius;
  motor.headHeight = headCentre;
  root.addComponent<physics::CapsuleCollider>(p.radius, bodyHeight,
                                              glm::vec3(0, bodyHeight * 0.5f, 0));
  // The head is a child object with its own collider, and HitZone must sit on that same object to
  // mark it. Health::of still finds the root's Health from there, since it looks up through the
  // ancestors.
  GameObject& head = buildFigure(root, p);
  head.addComponent<physics::SphereCollider>(p.headRadius);
  head.addComponent<HitZone>(HitZone::Part::Head, p.headDamageMultiplier);
  // A fallen figure lies on its back (its vest, a pack); a capsule on its round.
  root.addComponent<CharacterLook>().radius =
      p.figure.empty() ? figureRadius(p) : p.figure.backDepth();
  return motor;
}

// Guns of a character that the AI drives: one, equipped, for show and for its projectiles.
Gun& armWith(GameObject& root, const GunParams& gunParams, const KitTypes& types) {
  // Needs buildBody to have run, because equip hands the gun to the character's motor. buildGun
  // leaves the gun inactive and equip is what brings it out, so the weapon has to be in the list
  // before index 0 is asked for.
  Inventory& inventory = root.addComponent<Inventory>();
  Gun& gun = buildGun(root.engine(), root.transform(), gunParams, types);
  inventory.weapons.emplace_back(gun);
  inventory.equip(0);
  return gun;
}

// Copies only what allies and enemies have in common. The friendly flag and the projectile
// template are left to the callers: the first differs between them, the second comes from the gun
// they built.
void configureAi(EnemyAI& ai, const AiParams& p) {
  ai.targets = p.targets;
  ai.policy = p.policy;
  ai.damage = p.damage;
  ai.fireRate = p.fireRate;
  ai.accuracy = p.accuracy;
  ai.accuracyAtRange = p.accuracyAtRange;
  ai.range = p.range;
  ai.coverHitFactor = p.coverHitFactor;
  ai.headShotChance = p.headShotChance;
  ai.reactionTime = p.reactionTime;
  ai.requireLineOfSight = p.requireLineOfSight;
  ai.seed = p.seed;
}

// With active false the root stays as makeInactive left it, fully built but asleep, and whoever
// asked for it has to activate it later.
void finish(GameObject& root, bool active) {
  if (active) root.setActive(true);
}

// Comes back inactive, so each caller adds its images or text and then calls finish. Both anchors
// get the same point, which gives the widget the fixed size p.size instead of one that stretches
// with its parent.
GameObject& widget(Engine& engine, const WidgetParams& p, const std::string& fallbackName) {
  GameObject& object = makeInactive(engine, p.name.empty() ? fallbackName : p.name, p.parent);
  auto& rect = object.addComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = p.anchor;
  rect.anchoredPosition = p.anchoredPosition;
  rect.sizeDelta = p.size;
  return object;
}

}  // namespace

// Only draws: the head it returns has no collider or HitZone, and buildBody adds those. A
// non-empty p.figure supplies all the looks; otherwise a capsule, a sphere and a pair of arms
// stand in. The head's centre is at the same height either way, so hits and aiming do not depend
// on which was used.
GameObject& buildFigure(GameObject& root, const CharacterParams& p) {
  const float headCentre = p.height - p.headRadius;
  const float bodyHeight = headCentre - p.headRadius;
  if (!p.figure.empty()) {
    GameObject& head = root.engine().createObject("Head", &root.transform());
    head.transform().setLocalPosition({0, headCentre, 0});
    p.figure.build(root.engine(), root.transform(), head);
    return head;
  }
  // A collider radius of 0.4 gives a drawn radius of 0.3, so the capsule is 0.6 wide inside a
  // collider 0.8 wide. The shape takes its width as a diameter, hence the doubling.
  const float drawnRadius = figureRadius(p);
  root.addComponent<Shape>(Shape::Kind::Capsule, glm::vec3(drawnRadius * 2.f, bodyHeight, 0),
                           p.bodyColor);
  GameObject& head = root.engine().createObject("Head", &root.transform());
  head.transform().setLocalPosition({0, headCentre, 0});
  head.addComponent<Shape>(Shape::Kind::Sphere, glm::vec3(p.headRadius * 2.f), p.headColor);
  // Arms in the body's colour a shade darker, hands in the head's (skin, or an enemy's gloves):
  // with a gun in them a capsule reads as a rifleman. Posed by the character's look.
  const glm::vec4 sleeve(glm::vec3(p.bodyColor) * 0.75f, p.bodyColor.a);
  // A body 1.5 tall with a drawn radius of 0.3 puts the shoulders at 1.2. The arms get 0.27, a
  // little less than that radius.
  const float shoulder = bodyHeight - drawnRadius;  // where the body's top starts to round
  CharacterArms::build(root.engine(), root.transform(), shoulder, drawnRadius - 0.03f, sleeve,
                       p.headColor);
  return head;
}

// Fields not set here keep the defaults of GunParams. buildSniper falls back on this rifle when it
// is given no guns.
GunParams sniperRifleParams() {
  GunParams p;
  p.name = "Sniper";
  p.damage = 90.f;
  p.fireRate = 0.8f;
  p.clipSize = 5;
  p.reserveAmmo = 200;
  p.reloadTime = 2.2f;
  p.spread = 0.f;
  p.range = 400.f;
  p.scopeFieldOfView = 12.f;
  p.projectileSpeed = 120.f;
  p.shotClip = clips::kShotSniper.clip();
  p.size = {0.07f, 0.12f, 1.1f};
  return p;
}

// Sets neither a scope field of view nor a projectile speed, so those two stay at the GunParams
// defaults.
GunParams pistolParams() {
  GunParams p;
  p.name = "Pistol";
  p.damage = 26.f;
  p.fireRate = 3.f;
  p.clipSize = 12;
  p.reserveAmmo = 240;
  p.reloadTime = 1.1f;
  p.spread = 0.8f;
  p.range = 120.f;
  p.shotClip = clips::kShotPistol.clip();
  p.size = {0.05f, 0.12f, 0.3f};
  return p;
}

// The gun is returned inactive under its holder; Inventory::equip is what switches it on. Muzzle,
// flash and projectile template are all children of the gun, so they move with it.
Gun& buildGun(Engine& engine, Transform& holder, const GunParams& p, const KitTypes& types) {
  GameObject& object = makeInactive(engine, "Gun:" + p.name, &holder);
  object.transform().setLocalPosition(p.holdOffset);
  // p.size and p.color matter only for the plain box, which also needs a GunHold to say where the
  // hands go. With a model they are ignored and the model builds its own parts.
  if (p.model.empty()) {
    object.addComponent<Shape>(Shape::Kind::Box, p.size, p.color);
    object.addComponent<GunHold>(GunModel::boxHands(p.size));
  } else {
    p.model.build(engine, object.transform());
  }
  Gun& gun = types.gun(object);
  gun.damage = p.damage;
  gun.fireRate = p.fireRate;
  gun.clipSize = p.clipSize;
  // The gun starts with a full clip, and the reserve comes on top: the pistol has 12 rounds loaded
  // and 240 more, 252 in all.
  gun.ammoInClip = p.clipSize;
  gun.reserveAmmo = p.reserveAmmo;
  gun.unlimitedReserve = p.unlimitedReserve;
  gun.reloadTime = p.reloadTime;
  gun.spread = p.spread;
  gun.range = p.range;
  gun.scopeFieldOfView = p.scopeFieldOfView;
  gun.seed = p.seed;
  gun.sound = worldSound(object);
  gun.shotClip = p.shotClip;
  // The flash below hangs under this muzzle, so its local position has the muzzle's offset taken
  // off. If the model's barrel ends at z 0.9 and the offset is z 0.6, the flash sits at local z
  // 0.3, which is 0.9 again in the gun's space.
  GameObject& muzzle = engine.createObject("Muzzle", &object.transform());
  muzzle.transform().setLocalPosition(p.muzzleOffset);
  gun.muzzle = muzzle;
  // The flash a shot shows at the muzzle, lit for a moment by the holder's CharacterLook.
  GameObject& flash = engine.createObject("MuzzleFlash", &muzzle.transform());
  // At the barrel's end: the muzzle the shots leave from is the gun's rule, the barrel its look.
  if (!p.model.empty()) flash.transform().setLocalPosition(p.model.muzzlePoint() - p.muzzleOffset);
  // Only the shape is disabled, not the object, so showing a flash means enabling one component.
  flash
      .addComponent<Shape>(Shape::Kind::Sphere, glm::vec3(0.14f), glm::vec4(1.f, 0.85f, 0.35f, 1.f))
      .setEnabled(false);
  if (p.useProjectile) {
    // Kept inactive because it is a pattern for rounds, not a round itself. The quarter turn about
    // x lays the capsule's y axis along the template's z axis.
    GameObject& templ = makeInactive(engine, "Projectile", &object.transform());
    // A capsule stands along its y axis; the round lies along its flight.
    templ
        .addComponent<Shape>(Shape::Kind::Capsule, glm::vec3(0.03f, 0.12f, 0.f),
                             glm::vec4(1.f, 0.85f, 0.3f, 1.f))
        .pose = glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), glm::vec3(1, 0, 0));
    types.projectile(templ).speed = p.projectileSpeed;
    gun.projectileTemplate = templ;
  }
  return gun;
}

GameObject& buildGrenadeTemplate(Engine& engine, Transform* parent, float damage, float radius,
                                 float fuse, const KitTypes& types) {
  // A null parent leaves the template and its sound object as two separate roots. The template
  // stays inactive for good here; no finish follows.
  GameObject& templ = makeInactive(engine, "GrenadeTemplate", parent);
  templ.addComponent<Shape>(Shape::Kind::Sphere, glm::vec3(0.12f), glm::vec4(0.2f, 0.3f, 0.2f, 1));
  Grenade& grenade = types.grenade(templ);
  grenade.damage = damage;
  grenade.radius = radius;
  grenade.fuse = fuse;
  // The blast is heard from a source beside the template: the thrown copy is gone the moment
  // it explodes, and its sound must outlive it.
  GameObject& blast = engine.createObject("GrenadeSound", parent);
  grenade.sound = worldSound(blast);
  return templ;
}

GameObject& buildPlayerSoldier(Engine& engine, const SoldierParams& p, const KitTypes& types) {
  GameObject& root = makeInactive(engine, p.character.name, p.character.parent);
  buildBody(root, p.character, types);
  root.addComponent<PlayerInput>();
  Inventory& inventory = root.addComponent<Inventory>();
  PlayerController& controller = types.controller(root);
  controller.crosshair = p.crosshair;
  // Every gun is built inactive and listed in the order of p.guns, so p.equipped is an index into
  // that same order. The crosshair goes to each gun as well as to the controller; guns made by
  // armWith get none.
  for (const GunParams& gunParams : p.guns) {
    Gun& gun = buildGun(engine, root.transform(), gunParams, types);
    gun.crosshair = p.crosshair;
    inventory.weapons.emplace_back(gun);
  }
  if (p.grenadeTemplate) {
    controller.grenadeTemplate = buildGrenadeTemplate(engine, &root.transform(), p.grenadeDamage,
                                                      p.grenadeRadius, p.grenadeFuse, types);
  }
  // Inventory::equip refuses an index outside the list, so the wish is clamped first: with three
  // guns, 7 becomes 2 and -1 becomes 0. With no guns the step is skipped and equippedIndex() stays
  // -1.
  if (!inventory.weapons.empty()) {
    const int last = static_cast<int>(inventory.weapons.size()) - 1;
    inventory.equip(p.equipped < 0 ? 0 : (p.equipped > last ? last : p.equipped));
  }
  finish(root, p.character.active);
  return root;
}

// Takes its parameters by value, so adding the default rifle does not change the caller's copy.
// Guns the caller did list are used as they are.
GameObject& buildSniper(Engine& engine, SoldierParams p, const KitTypes& types) {
  if (p.guns.empty()) p.guns.push_back(sniperRifleParams());
  return buildPlayerSoldier(engine, p, types);
}

GameObject& buildAllySoldier(Engine& engine, const AllyParams& p, const KitTypes& types) {
  GameObject& root = makeInactive(engine, p.character.name, p.character.parent);
  buildBody(root, p.character, types);
  Gun& gun = armWith(root, p.gun, types);
  EnemyAI& ai = types.enemyAI(root);
  configureAi(ai, p.ai);
  ai.friendly = true;
  // The template belongs to the gun, and buildGun makes one only when useProjectile is set.
  // Visible rounds from the AI therefore need both that flag and projectileVisual.
  if (p.ai.projectileVisual) ai.projectileTemplate = gun.projectileTemplate;
  finish(root, p.character.active);
  return root;
}

// Runs the same steps as buildAllySoldier and differs only in the friendly flag, so a change to
// how AI soldiers are built belongs in both.
GameObject& buildEnemy(Engine& engine, const EnemyParams& p, const KitTypes& types) {
  GameObject& root = makeInactive(engine, p.character.name, p.character.parent);
  buildBody(root, p.character, types);
  Gun& gun = armWith(root, p.gun, types);
  EnemyAI& ai = types.enemyAI(root);
  configureAi(ai, p.ai);
  ai.friendly = false;
  if (p.ai.projectileVisual) ai.projectileTemplate = gun.projectileTemplate;
  finish(root, p.character.active);
  return root;
}

// Gets the shared body and a PlayerInput, but no inventory, controller or AI. It can still be hit
// and die, through the Health and motor from buildBody.
GameObject& buildCivilian(Engine& engine, const CharacterParams& p, const KitTypes& types) {
  GameObject& root = makeInactive(engine, p.name, p.parent);
  buildBody(root, p, types);
  root.addComponent<PlayerInput>();
  finish(root, p.active);
  return root;
}

// Looks only: no part gets a collider, so hits depend on the box buildPrisonLock puts on the lock
// itself.
GameObject& buildPadlock(Engine& engine, Transform& lock, const PrisonLockParams& p) {
  GameObject& padlock = engine.createObject(std::string(kPadlockName), &lock);
  padlock.transform().setLocalRotation(yaw(p.faceYawDegrees));
  // Within the collider: as wide as its narrow side, as tall as it; the body below, the
  // shackle above, and a hasp from the shackle back to whatever it locks.
  const float w = std::min(p.size.x, p.size.z);
  // For a size of 0.4 by 0.6 by 0.2, w is 0.2, h is 0.6 and depth is 0.4. Taking the smaller and
  // larger side makes the result the same whichever way the box lies; faceYawDegrees then turns
  // the front the right way.
  const float h = p.size.y;
  const float depth = std::max(p.size.x, p.size.z);
  const glm::vec4 steel{0.72f, 0.72f, 0.75f, 1.f};
  struct Part {
    const char* name;
    glm::vec3 size;
    glm::vec3 at;
    glm::vec4 colour;
  };
  // Continuing with w 0.2 and h 0.6: the body is 0.33 tall and spans -0.3 to 0.03.
  const float bodyH = h * 0.55f, bodyY = -h * 0.5f + bodyH * 0.5f;
  // The bar is 0.036 thick and centred at 0.282, so its upper edge meets the collider's top at
  // 0.3.
  const float bar = w * 0.18f, top = h * 0.5f - bar * 0.5f;
  // Posts run from the body's top, 0.03, to the middle of the top bar, 0.282, so they are 0.252
  // long and overlap the bar without a gap.
  const float postH = top - (bodyY + bodyH * 0.5f);
  // The keyhole's front always stands 0.005 plus a sliver of w ahead of the body's face (0.061
  // against 0.055 for w 0.2), otherwise it would be buried. ShackleTop is one bar wider than the
  // post spacing, so its ends line up with the posts' outer sides. The hasp starts at z 0 and runs
  // backwards only.
  const Part parts[] = {
      {"Body", {w, bodyH, w * 0.55f}, {0.f, bodyY, 0.f}, p.color},
      {"Keyhole",
       {w * 0.16f, bodyH * 0.3f, 0.01f},
       {0.f, bodyY - bodyH * 0.1f, w * 0.28f},
       {0.05f, 0.05f, 0.05f, 1.f}},
      {"ShackleL", {bar, postH, bar}, {-w * 0.3f, top - postH * 0.5f, 0.f}, steel},
      {"ShackleR", {bar, postH, bar}, {w * 0.3f, top - postH * 0.5f, 0.f}, steel},
      {"ShackleTop", {w * 0.6f + bar, bar, bar}, {0.f, top, 0.f}, steel},
      {"Hasp", {bar * 1.2f, bar * 0.8f, depth * 0.7f}, {0.f, top, -depth * 0.35f}, steel},
  };
  for (const Part& part : parts) {
    GameObject& o = engine.createObject(part.name, &padlock.transform());
    o.transform().setLocalPosition(part.at);
    o.addComponent<Shape>(Shape::Kind::Box, part.size, part.colour);
  }
  return padlock;
}

GameObject& buildPrisonLock(Engine& engine, const PrisonLockParams& p, const KitTypes& types) {
  GameObject& root = makeInactive(engine, p.name, p.parent);
  root.transform().setPosition(p.position);
  // The motor is there to die: the kit's Deal kills a motor at 0 health, and without one the lock
  // is merely depleted. Zero speeds keep it from walking or turning.
  if (p.withMotor) {
    CharacterMotor& motor = types.motor(root);
    motor.walkSpeed = motor.runSpeed = motor.sprintSpeed = 0.f;
    motor.turnSpeed = 0.f;
  }
  Health& health = types.health(root);
  health.maxHealth = p.health;
  health.health = p.health;
  health.sound = worldSound(root);
  root.addComponent<physics::BoxCollider>(p.size);
  buildPadlock(engine, root.transform(), p);
  finish(root, p.active);
  return root;
}

GameObject& buildCover(Engine& engine, const CoverParams& p) {
  GameObject& root = makeInactive(engine, p.name, p.parent);
  root.transform().setPosition(p.position);
  root.transform().setRotation(yaw(p.yawDegrees));
  // Collider and shape share p.size, so what stops a shot is exactly what is seen.
  root.addComponent<physics::BoxCollider>(p.size);
  root.addComponent<Shape>(Shape::Kind::Box, p.size, p.color).surface = p.surface;
  root.addComponent<Cover>();
  finish(root, p.active);
  return root;
}

FollowCamera& buildFollowCamera(Engine& engine, const CameraParams& p, CharacterMotor* target,
                                const KitTypes& types) {
  GameObject& object = makeInactive(engine, p.name, p.parent);
  auto& camera = object.addComponent<Camera>();
  camera.pixelWidth = p.pixelWidth;
  camera.pixelHeight = p.pixelHeight;
  // Camera and FollowCamera start from the same normal field of view, so the view opens unzoomed.
  camera.fieldOfView = p.normalFieldOfView;
  camera.isMain = true;
  FollowCamera& follow = types.followCamera(object);
  follow.normalFieldOfView = p.normalFieldOfView;
  follow.zoomFieldOfView = p.zoomFieldOfView;
  follow.yaw = p.yawDegrees;
  follow.pitch = p.pitchDegrees;
  follow.pivotOffset = p.pivotOffset;
  follow.distance = p.distance;
  follow.zoomDistance = p.zoomDistance;
  follow.shoulderOffset = p.shoulderOffset;
  follow.target = target;
  // Always switched on, as no active flag is consulted here. The snap comes last because it relies
  // on the target and the offsets set above, and it is skipped when there is no target.
  object.setActive(true);
  if (target) follow.snapBehindTarget();
  return follow;
}

HealthBar& buildHealthBar(Engine& engine, const WidgetParams& p, GameObject* target,
                          const KitTypes& types) {
  GameObject& object = widget(engine, p, "HealthBar");
  object.addComponent<Image>(p.backColor);
  GameObject& fillObject = engine.createObject("Fill", &object.transform());
  fillObject.addComponent<RectTransform>().sizeDelta = p.size;
  Image& fill = fillObject.addComponent<Image>(p.color);
  HealthBar& bar = types.healthBar(object);
  bar.fill = fill;
  // May be null: with hideWhenTargetMissingOrDead at its default the bar then hides itself, and a
  // target can be assigned later.
  bar.target = target;
  finish(object, p.active);
  return bar;
}

AmmoDisplay& buildAmmoDisplay(Engine& engine, const WidgetParams& p, CharacterMotor* motor) {
  GameObject& object = widget(engine, p, "AmmoDisplay");
  Text& text = object.addComponent<Text>();
  text.color = p.color;
  text.fontSize = p.fontSize;
  // Added directly instead of through KitTypes, as are the crosshair, the enemy health display and
  // the marker below.
  auto& display = object.addComponent<AmmoDisplay>();
  display.text = text;
  display.motor = motor;
  finish(object, p.active);
  return display;
}

Crosshair& buildCrosshair(Engine& engine, const WidgetParams& p) {
  GameObject& object = widget(engine, p, "Crosshair");
  object.addComponent<Image>(p.color).sprite = "crosshair";
  auto& crosshair = object.addComponent<Crosshair>();
  finish(object, p.active);
  return crosshair;
}

EnemyHealthDisplay& buildEnemyHealthDisplay(Engine& engine, const WidgetParams& p,
                                            CharacterMotor* motor) {
  GameObject& object = widget(engine, p, "EnemyHealth");
  object.addComponent<Image>(p.backColor);
  // Same layering as buildHealthBar: the back is on the widget itself, and the fill is a child
  // that starts at the full size.
  GameObject& fillObject = engine.createObject("Fill", &object.transform());
  fillObject.addComponent<RectTransform>().sizeDelta = p.size;
  Image& fill = fillObject.addComponent<Image>(p.color);
  auto& display = object.addComponent<EnemyHealthDisplay>();
  display.fill = fill;
  display.motor = motor;
  finish(object, p.active);
  return display;
}

EnemyMarker& buildEnemyMarker(Engine& engine, const WidgetParams& p, GameObject* enemy) {
  GameObject& object = widget(engine, p, "EnemyMarker");
  object.addComponent<Image>(p.color).sprite = "marker";
  auto& marker = object.addComponent<EnemyMarker>();
  // Set before finish, so the marker already knows its enemy when it wakes.
  marker.enemy = enemy;
  finish(object, p.active);
  return marker;
}

}  // namespace cp::kit
