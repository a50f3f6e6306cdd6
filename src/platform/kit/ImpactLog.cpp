#include "platform/kit/ImpactLog.h"

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"

namespace cp::kit {

namespace {
// Far enough that the direction, not the distance, is what a view makes of it.
constexpr float kUnknownShooterDistance = 10.f;
}  // namespace

ImpactLog* ImpactLog::find(Engine& engine) {
  // A path lookup only compares root names, so this costs no allocation.
  GameObject* holder = engine.find(kObjectPath);
  return holder ? holder->getComponent<ImpactLog>() : nullptr;
}

ImpactLog& ImpactLog::of(Engine& engine) {
  if (ImpactLog* log = find(engine)) return *log;
  GameObject& holder = engine.createObject(kObjectName);
  engine.dontDestroyOnLoad(holder);
  return holder.addComponent<ImpactLog>();
}

void ImpactLog::record(const GameObject& struck, const Hit& hit) {
  Engine& engine = struck.engine();
  // A character is what has a body to look at; the prison lock takes damage (and carries a
  // motor) too, but it sparks like the metal it is.
  const Surface surface =
      struck.getComponentInParent<CharacterLook>() ? Surface::Character : Surface::World;
  const float length = glm::length(hit.normal);
  const glm::vec3 normal = length > 1e-6f ? hit.normal / length : glm::vec3(0.f);
  ImpactLog& log = of(engine);
  log.add(hit.point, normal, surface, engine.time());
  if (!struck.getComponentInParent<PlayerController>()) return;
  const Health* health = Health::of(struck);
  if (!health || !(health->health > 0.f) || !health->takesDamage || !(hit.damage > 0.f)) return;
  // The shooter's head when he is known; else back along the shot, out of the struck surface.
  glm::vec3 from = hit.point + normal * kUnknownShooterDistance;
  if (const GameObject* attacker = hit.attacker.get()) {
    const CharacterMotor* motor = attacker->getComponentInParent<CharacterMotor>();
    from = motor ? motor->headPosition() : attacker->transform().position();
  }
  log.addPlayerHit(from, hit.point, engine.time());
}

void ImpactLog::add(glm::vec3 point, glm::vec3 normal, Surface surface, double time) {
  impacts_.push({point, normal, surface, time, 0});
}

void ImpactLog::addPlayerHit(glm::vec3 from, glm::vec3 point, double time) {
  playerHits_.push({from, point, time, 0});
}

void ImpactLog::addBlast(glm::vec3 point, float radius, double time) {
  blasts_.push({point, radius, time, 0});
}

void ImpactLog::addTrace(glm::vec3 from, glm::vec3 to, bool friendly, double time) {
  traces_.push({from, to, friendly, time, 0});
}

}  // namespace cp::kit
