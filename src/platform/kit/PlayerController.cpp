/*
 * Turns the player's held inputs and one-shot requests into aiming, shooting, reloading and
 * grenade throws. Each running frame first refreshes the aimed point and the motor's aim target,
 * then handles the grenade, the reload and the trigger in that order, because the throw reads the
 * aimed point and can use up the fire press. Grenade objects are kept in a list and told apart by
 * their active flag: an inactive one is free to throw, an active one is in use. The displayed arc
 * and the real throw share one calculation, so they start, end and take the same time.
 */
#include "platform/kit/PlayerController.h"

#include <algorithm>

#include "platform/audio/Captions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Inventory.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::kit {

CharacterMotor* PlayerController::motor() const {
  return gameObject().getComponent<CharacterMotor>();
}

Inventory* PlayerController::inventory() const { return gameObject().getComponent<Inventory>(); }

// The motor's gun takes precedence; the inventory's equipped one is the fallback, and null means
// neither has one.
Gun* PlayerController::gun() const {
  if (const CharacterMotor* m = motor()) {
    if (Gun* g = m->gun()) return g;
  }
  const Inventory* inv = inventory();
  return inv ? inv->equipped() : nullptr;
}

bool PlayerController::equipWeapon(int index) {
  Inventory* inv = inventory();
  if (!inv || !inv->equip(index)) {
    log("PlayerController: no weapon entry " + std::to_string(index));
    return false;
  }
  if (Gun* g = inv->equipped()) {
    // Only an empty crosshair is filled, so a gun that already has its own keeps it.
    if (!g->crosshair) g->crosshair = crosshair;
  }
  return true;
}

bool PlayerController::equipWeapon(const Gun& weapon) {
  const Inventory* inv = inventory();
  return equipWeapon(inv ? inv->indexOf(weapon) : -1);
}

bool PlayerController::isZooming() const {
  const CharacterMotor* m = motor();
  return zoomInput && m && m->isAlive();
}

// Without a crosshair the ray goes through the middle of the picture, (640, 360) at 1280 by 720.
// Without a camera it follows the motor's heading from the head, and without a motor the object's
// own forward.
Ray PlayerController::aimRay() const {
  if (const Camera* camera = engine().mainCamera()) {
    const Crosshair* mark = crosshair.get();
    const glm::vec2 point = mark ? mark->screenPoint(*camera)
                                 : glm::vec2(camera->pixelWidth * 0.5f, camera->pixelHeight * 0.5f);
    return camera->screenPointToRay(point);
  }
  const CharacterMotor* m = motor();
  if (m) return Ray{m->headPosition(), m->heading()};
  return Ray{transform().position(), transform().forward()};
}

void PlayerController::start() {
  // A gun equipped before the controller met its crosshair aims through it too.
  if (Gun* g = gun()) {
    if (!g->crosshair) g->crosshair = crosshair;
  }
  // The first throw's grenade, made now rather than in the frame of the throw, and the record
  // of the warning it may give on landing.
  if (grenades_.made.empty()) takeGrenade();
  audio::Captions::of(engine());
}

void PlayerController::onDestroy() {
  for (const Ref<GameObject>& g : grenades_.made) {
    // Active grenades are left alone, so one already thrown outlives its thrower.
    if (GameObject* object = g.get(); object && !object->activeSelf()) engine().destroy(*object);
  }
  grenades_.made.clear();
}

GameObject& PlayerController::takeGrenade() {
  for (std::size_t i = 0; i < grenades_.made.size();) {
    GameObject* object = grenades_.made[i].get();
    if (!object) {
      // Gone by other means (its scene went).
      grenades_.made[i] = grenades_.made.back();
      grenades_.made.pop_back();
      continue;
    }
    if (!object->activeSelf()) return *object;
    ++i;
  }
  GameObject& object = makeGrenade();
  if (Grenade* grenade = object.getComponentInChildren<Grenade>(true)) grenade->poolRoot = object;
  // Room for the grenades a player has in the air at once.
  if (grenades_.made.capacity() < 4) grenades_.made.reserve(4);
  grenades_.made.emplace_back(object);
  return object;
}

void PlayerController::update() {
  CharacterMotor* m = motor();
  if (!m || !m->isAlive() || !m->isActiveAndEnabled()) {
    // Requests made while dead or disabled are dropped, so they do not go off on a later revival.
    reloadRequested_ = takeGrenadeRequested_ = throwGrenadeRequested_ = false;
    return;
  }
  if (deltaTime() <= 0.f) return;  // paused: requests wait for the game to run
  aim(*m);
  // Taking comes before throwing, so both requests in one frame give a throw in that frame.
  if (takeGrenadeRequested_ && !m->holdsGrenade()) m->setHoldsGrenade(true);
  takeGrenadeRequested_ = false;
  if (throwGrenadeRequested_ && m->holdsGrenade()) {
    throwGrenade(*m);
    fireSpent_ = true;
  }
  throwGrenadeRequested_ = false;
  Gun* g = gun();
  if (reloadRequested_ && g) g->reload();
  reloadRequested_ = false;
  // Cleared only once fire is up: a press held through a throw stays spent, while a throw
  // requested without fire held frees the gun in the same frame.
  if (!fireInput) fireSpent_ = false;
  if (fireInput && !fireSpent_ && !m->holdsGrenade() && g) g->fire();
}

void PlayerController::aim(CharacterMotor& m) {
  const Ray ray = aimRay();
  physics::RaycastHit hit;
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine());
  if (world &&
      world->raycast(ray, aimDistance, hit, physics::QueryFilter::ignoring(&gameObject()))) {
    aimPoint_ = hit.point;
    m.setAimTarget(hit.point, hit.object);
  } else {
    aimPoint_ = ray.at(aimDistance);
    m.setAimTarget(aimPoint_, nullptr);
  }
}

GameObject& PlayerController::makeGrenade() {
  if (const GameObject* templ = grenadeTemplate.get()) {
    GameObject& copy = engine().instantiate(*templ);
    // A template may be active, but a copy must stay inactive until launched, since takeGrenade
    // reads active as in use.
    if (copy.activeSelf()) copy.setActive(false);
    return copy;
  }
  GameObject& made = engine().createObject("Grenade");
  made.setActive(false);
  made.addComponent<Shape>(Shape::Kind::Sphere, glm::vec3(0.12f), glm::vec4(0.2f, 0.3f, 0.2f, 1));
  made.addComponent<Grenade>();
  return made;
}

PlayerController::ThrowArc PlayerController::throwArc() const {
  ThrowArc arc;
  const CharacterMotor* m = motor();
  if (!m) return arc;
  const Grenade* templ =
      grenadeTemplate ? grenadeTemplate->getComponentInChildren<Grenade>(true) : nullptr;
  arc.gravity = templ ? templ->gravity : Grenade::kDefaultGravity;
  arc.radius = templ ? templ->radius : Grenade::kDefaultRadius;
  arc.from = m->headPosition() + m->heading() * 0.3f;
  arc.to = aimPoint_;
  const glm::vec3 reach = arc.to - arc.from;
  const float len = glm::length(reach);
  // Shortens the reach but keeps its direction: 40 units with a limit of 25 is scaled by 0.625.
  if (len > maxThrowDistance) arc.to = arc.from + reach * (maxThrowDistance / len);
  // The arc that reaches the point in the flight time: x = x0 + v t + g t^2 / 2.
  arc.time = std::max(grenadeFlightTime, 0.1f);
  // With gravity -10, time 1 and a level target 20 away, this gives 20 forward and 5 up; the fall
  // of 5 cancels the rise on arrival.
  arc.velocity = (arc.to - arc.from) / arc.time - glm::vec3(0, 0.5f * arc.gravity * arc.time, 0);
  return arc;
}

void PlayerController::throwGrenade(CharacterMotor& m) {
  const ThrowArc arc = throwArc();
  GameObject& object = takeGrenade();
  object.transform().setPosition(arc.from);
  Grenade* grenade = object.getComponentInChildren<Grenade>(true);
  if (grenade) {
    const float t = arc.time;
    // Worked out again with this grenade's own gravity, which an overridden makeGrenade may set
    // differently from the template's.
    grenade->velocity = (arc.to - arc.from) / t - glm::vec3(0, 0.5f * grenade->gravity * t, 0);
    // Comes down on the aimed point, or at the thrower's feet level for a throw at the sky.
    grenade->groundHeight = std::min(arc.to.y, m.transform().position().y);
    grenade->thrower = &gameObject();
  }
  m.setHoldsGrenade(false);
  // Activated only after position, velocity and ground height are set, so a reused grenade never
  // runs with its last throw's values.
  object.setActive(true);
  if (grenade) onGrenadeThrown(*grenade);
}

}  // namespace cp::kit
