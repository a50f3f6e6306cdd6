#pragma once

#include <string_view>

#include "platform/kit/KitParams.h"
#include "platform/kit/KitTypes.h"

namespace cp {
class Engine;
}

namespace cp::kit {

class AmmoDisplay;
class Crosshair;
class EnemyHealthDisplay;
class EnemyMarker;

// Builders that compose the kit's characters, props, camera and HUD from plain parameters.
// Each builds its tree inactive, sets every field, then activates it if params say so, so
// lifecycle hooks see finished objects inside or outside a scene build. The KitTypes argument
// picks the game's subclasses for the parts it extends.
//
// Characters are laid out alike: on the root the rigid body (kinematic), motor, health,
// animator, shape and body capsule; a child "Head" with a sphere collider and a head HitZone;
// guns as children "Gun:<name>" (with a "Muzzle" child and an inactive "Projectile"
// template), switched by the Inventory.

// The drawn parts of a person on `root`: the body capsule on it, a "Head" sphere and two arms
// as children; no collider, no rule. Returns the head. The characters are drawn with it, and a
// menu can show one on a stand.
GameObject& buildFigure(GameObject& root, const CharacterParams& params);

// A gun under `holder`, inactive (an inventory switches it on). Its projectile template is an
// inactive child when params.useProjectile.
Gun& buildGun(Engine& engine, Transform& holder, const GunParams& params,
              const KitTypes& types = {});

// The player: motor, controller, player input, inventory of params.guns (entry
// params.equipped equipped), health, colliders, and a grenade template.
GameObject& buildPlayerSoldier(Engine& engine, const SoldierParams& params,
                               const KitTypes& types = {});
// The player of the sniper levels: as above, with the scoped rifle when params.guns is empty.
GameObject& buildSniper(Engine& engine, SoldierParams params, const KitTypes& types = {});
// The allied soldier: an EnemyAI fighting for the player (friendly), nearest enemy first.
GameObject& buildAllySoldier(Engine& engine, const AllyParams& params, const KitTypes& types = {});
GameObject& buildEnemy(Engine& engine, const EnemyParams& params, const KitTypes& types = {});
// A civilian: motor, player input (for the auto movement), health and colliders; unarmed.
GameObject& buildCivilian(Engine& engine, const CharacterParams& params,
                          const KitTypes& types = {});
// A shootable lock: health, a box collider and a padlock drawn in it (and an idle motor, see
// params).
GameObject& buildPrisonLock(Engine& engine, const PrisonLockParams& params,
                            const KitTypes& types = {});
// The padlock's drawing: a "Padlock" child of `lock` facing params.faceYawDegrees, its brass
// body, keyhole, steel shackle and the hasp behind it; shapes only.
inline constexpr std::string_view kPadlockName = "Padlock";
GameObject& buildPadlock(Engine& engine, Transform& lock, const PrisonLockParams& params);
GameObject& buildCover(Engine& engine, const CoverParams& params);
// The main camera with its follow behaviour aimed at `target`.
FollowCamera& buildFollowCamera(Engine& engine, const CameraParams& params,
                                CharacterMotor* target = nullptr, const KitTypes& types = {});
// An inactive grenade template.
GameObject& buildGrenadeTemplate(Engine& engine, Transform* parent, float damage, float radius,
                                 float fuse, const KitTypes& types = {});

// ---- HUD widgets (under a canvas object)
HealthBar& buildHealthBar(Engine& engine, const WidgetParams& params, GameObject* target = nullptr,
                          const KitTypes& types = {});
AmmoDisplay& buildAmmoDisplay(Engine& engine, const WidgetParams& params,
                              CharacterMotor* motor = nullptr);
Crosshair& buildCrosshair(Engine& engine, const WidgetParams& params);
EnemyHealthDisplay& buildEnemyHealthDisplay(Engine& engine, const WidgetParams& params,
                                            CharacterMotor* motor = nullptr);
EnemyMarker& buildEnemyMarker(Engine& engine, const WidgetParams& params,
                              GameObject* enemy = nullptr);

}  // namespace cp::kit
