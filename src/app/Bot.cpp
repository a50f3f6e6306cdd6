#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "flow/Platform.h"
#include "mission/CharacterHealth.h"
#include "mission/GamePlay.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/TargetObjective.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Gun.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/PlayerInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Pressable.h"
#include "platform/ui/Slider.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp::app {

namespace {

constexpr float kSightRange = 250.f;
// Of a character's height, where the middle of the body is.
constexpr float kBodyHeight = 1.1f;
constexpr float kHipHeight = 0.8f;
constexpr float kShoulderOffset = 0.2f;
// The cone a careful player keeps clear: the gun's own scatter and a hair.
constexpr float kSpreadSlackDegrees = 0.05f;
// Of the eight samples on the cone's rim, how many may meet someone friendly.
constexpr int kStraysAccepted = 2;
// Just over the top of a head: misses fly above whoever stands behind.
constexpr float kOverHead = 0.1f;

bool belongsTo(const GameObject& part, const GameObject& whole) {
  return &part == &whole || part.transform().isChildOf(whole.transform());
}

const GameObject* headOf(const GameObject& character) {
  const Transform& t = character.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.child(i).gameObject();
    const auto* zone = child.getComponent<kit::HitZone>();
    if (zone && zone->isHead() && child.activeInHierarchy()) return &child;
  }
  return nullptr;
}

float yawOf(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitchOf(glm::vec3 d) {
  return glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

}  // namespace

void DirectHands::look(kit::PlayerInput& input, glm::vec2 degrees) { input.addLook(degrees); }

bool DirectHands::closeAd() {
  sdk::AdsNetwork& ads = game_.service<Platform>().ads();
  const std::optional<sdk::ShownAd> up = ads.shownAd();
  return up && up->closable() && ads.closeShownAd();
}

Bot::Bot(Game& game, BotHands* hands)
    : game_(game), direct_(game), hands_(hands ? hands : &direct_) {}

bool Bot::missionOver() const {
  return game_.constants().gameState != GameConstantLocal::GameState::none;
}

int Bot::presses(const std::string& handler) const {
  auto it = presses_.find(handler);
  return it == presses_.end() ? 0 : it->second;
}

bool Bot::press(const std::string& handler, Button::Event event) {
  const std::string key = handler + (event == Button::Event::Release ? "/up" : "");
  Ref<Button>& cached = buttons_[key];
  Button* b = cached.get();
  if (!b || !b->pressable() || !b->boundTo(event, handler, std::nullopt)) {
    b = findPressable(game_.engine(), handler, std::nullopt, event);
    cached = b;
  }
  if (!b || !hands_->press(*b, event)) return false;
  ++presses_[handler];
  return true;
}

void Bot::holdFire(bool hold) {
  if (hold == fireHeld_) return;
  if (hold) {
    fireHeld_ = press("OnFireDown", Button::Event::PressDown);
  } else {
    press("OnFireUp", Button::Event::Release);
    fireHeld_ = false;
  }
}

GamePlay* Bot::mission() const {
  GamePlay* gp = mission_.get();
  return gp ? gp : GamePlay::current(game_);
}

kit::FollowCamera* Bot::camera() const {
  GamePlay* gp = mission();
  return gp ? gp->thirdPersonCamera.get() : nullptr;
}

glm::vec3 Bot::aimPoint(const GameObject& target, bool head) {
  if (head) {
    if (const GameObject* h = headOf(target)) return h->transform().position();
  }
  if (target.getComponent<kit::CharacterMotor>() && headOf(target)) {
    return target.transform().position() + glm::vec3(0.f, kBodyHeight, 0.f);
  }
  return target.transform().position();
}

GameObject* Bot::underCrosshair() const {
  GamePlay* gp = mission();
  kit::PlayerController* controller = gp ? gp->controller() : nullptr;
  if (!controller) return nullptr;
  physics::RaycastHit hit;
  auto& world = physics::PhysicsWorld::of(game_.engine());
  if (!world.raycast(controller->aimRay(), kSightRange, hit,
                     physics::QueryFilter::ignoring(&controller->gameObject()))) {
    return nullptr;
  }
  return hit.object;
}

bool Bot::visibleAt(glm::vec3 point, const GameObject& target) const {
  const kit::FollowCamera* cam = camera();
  GamePlay* gp = mission();
  if (!cam || !gp || !gp->controller()) return false;
  const glm::vec3 eye = cam->transform().position();
  const glm::vec3 d = point - eye;
  const float length = glm::length(d);
  if (length <= 0.f) return false;
  physics::RaycastHit hit;
  auto& world = physics::PhysicsWorld::of(game_.engine());
  if (!world.raycast(eye, d / length, length + 0.5f, hit,
                     physics::QueryFilter::ignoring(&gp->controller()->gameObject()))) {
    return false;
  }
  return belongsTo(*hit.object, target);
}

bool Bot::isFriendly(const GameObject& object) {
  const auto* h = dynamic_cast<const CharacterHealth*>(kit::Health::of(object));
  return h && (h->IsCivilian || h->IsAlly || h->IsPlayer);
}

// Shots scatter uniformly over a cone; a round that misses the mark goes on to whatever stands
// behind or beside it. A careful player holds fire while someone friendly stands near the middle
// of that cone, and accepts the odd stray only at its very rim.
bool Bot::clearShot(glm::vec3 eye, glm::vec3 direction) const {
  GamePlay* gp = mission();
  kit::PlayerController* controller = gp ? gp->controller() : nullptr;
  const kit::Gun* gun = controller ? controller->gun() : nullptr;
  if (!controller || !gun) return false;
  const float spread = glm::radians(gun->spread + kSpreadSlackDegrees);
  const glm::vec3 d = glm::normalize(direction);
  const glm::vec3 helper = std::abs(d.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(d, helper));
  const glm::vec3 v = glm::cross(d, u);
  auto& world = physics::PhysicsWorld::of(game_.engine());
  const physics::QueryFilter filter = physics::QueryFilter::ignoring(&controller->gameObject());
  physics::RaycastHit hit;
  auto friendlyAlong = [&](glm::vec3 ray) {
    return world.raycast(eye, ray, kSightRange, hit, filter) && isFriendly(*hit.object);
  };
  if (friendlyAlong(d)) return false;
  int strays = 0;
  for (const float ring : {0.5f, 1.f}) {
    const float a = spread * ring;
    const int count = ring < 1.f ? 4 : 8;
    for (int k = 0; k < count; ++k) {
      const float theta =
          6.2831853f * (static_cast<float>(k) + 0.5f * ring) / static_cast<float>(count);
      const glm::vec3 ray =
          d * std::cos(a) + (u * std::cos(theta) + v * std::sin(theta)) * std::sin(a);
      if (!friendlyAlong(ray)) continue;
      if (ring < 1.f || ++strays > kStraysAccepted) return false;
    }
  }
  return true;
}

bool Bot::turnTowards(glm::vec3 point, float toleranceDegrees) {
  kit::FollowCamera* cam = camera();
  if (!cam) return false;
  kit::CharacterMotor* body = cam->target.get();
  if (!body) return false;
  // The camera orbits a pivot over the character's shoulder, so the angles that put the
  // crosshair on the point depend on where those angles put the camera: a few rounds settle.
  kit::PlayerInput* input = body->gameObject().getComponent<kit::PlayerInput>();
  if (!input || !lookCanTurn(*cam)) return false;
  const glm::vec3 pivot = body->transform().position() + cam->pivotOffset;
  // Where the look already fed this frame leaves the camera: the turn goes on from there.
  const glm::vec2 now = cam->anglesAfterLook();
  float yaw = now.x, pitch = now.y;
  for (int i = 0; i < 4; ++i) {
    const glm::quat q = eulerToQuat({pitch, yaw, 0.f});
    const glm::vec3 eye = pivot - (q * glm::vec3(0, 0, 1)) * cam->distance +
                          (q * glm::vec3(1, 0, 0)) * cam->shoulderOffset;
    const glm::vec3 d = point - eye;
    if (glm::length(d) < 1e-3f) break;
    yaw = yawOf(d);
    pitch = std::clamp(pitchOf(d), cam->minPitch, cam->maxPitch);
  }
  float dt = game_.engine().unscaledDeltaTime();
  if (dt <= 0.f) dt = 1.f / 60.f;
  const float step = kTurnRate * dt;
  // Through the look input as a mouse would: the camera scales it by the sensitivity and the
  // zoom, so the bot asks for exactly the input that turns it where it aims.
  hands_->look(*input, cam->lookFor(std::clamp(std::remainder(yaw - now.x, 360.f), -step, step),
                                    std::clamp(pitch - now.y, -step, step)));

  // On target when the aim ray as it stands passes close enough to the point.
  const Camera* c = cam->camera();
  if (!c) return false;
  const glm::vec3 eye = c->transform().position();
  const glm::vec3 want = point - eye;
  const float wantLength = glm::length(want);
  if (wantLength <= 0.f) return true;
  const glm::vec3 forward = c->transform().forward();
  const float cosine = std::clamp(glm::dot(forward, want / wantLength), -1.f, 1.f);
  return glm::degrees(std::acos(cosine)) <= toleranceDegrees;
}

bool Bot::lookCanTurn(const kit::FollowCamera& cam) {
  if (cam.lookScale() > 0.f) return true;
  // At sensitivity 0 no input turns the camera (a fresh save reads 0 until the main menu's
  // first-run grant): a player would move the HUD's sensitivity slider first, so the bot does.
  GamePlay* gp = mission();
  Slider* slider = gp ? gp->senstivitySlider.get() : nullptr;
  if (!slider || !slider->isActiveAndEnabled()) return false;
  slider->setValue(kSensitivity);
  return cam.lookScale() > 0.f;
}

bool Bot::aimRayClear() const {
  GamePlay* gp = mission();
  kit::PlayerController* controller = gp ? gp->controller() : nullptr;
  if (!controller) return false;
  const Ray ray = controller->aimRay();
  return clearShot(ray.origin, ray.direction);
}

void Bot::resetForMission(GamePlay& gp) {
  mission_ = gp;
  buttons_.clear();
  enemies_.clear();
  locks_.clear();
  fireHeld_ = false;
  throwing_ = false;
  // The prison lock stands in the level's props; the player sees it from the first cover.
  if (GameObject* levels = gp.levelManager.get()) {
    const int index = gp.levelIndex();
    if (index >= 0 && index < levels->transform().childCount()) {
      std::vector<CharacterHealth*> all;
      levels->transform().child(index).gameObject().getComponentsInChildren(all, true);
      for (CharacterHealth* h : all) {
        if (h->IsPrisonDoor) locks_.emplace_back(h);
      }
    }
  }
}

void Bot::gatherEnemies(GamePlay& gp) {
  enemies_.clear();
  PlayerAutoMovement* walk = gp.autoMovement();
  TargetObjective* objective = walk ? walk->_targetObjective.get() : nullptr;
  kit::CharacterMotor* self = gp.motor();
  if (!objective || !self) return;
  const glm::vec3 me = self->transform().position();
  const kit::FollowCamera* cam = camera();
  const glm::vec3 eye = cam ? cam->transform().position() : me;
  for (int k = 0; k < objective->childCount(); ++k) {
    GameObject* wave = objective->wave(k);
    if (!wave || !wave->activeInHierarchy()) continue;
    const Transform& t = wave->transform();
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject& enemy = t.child(i).gameObject();
      auto* health = enemy.getComponent<CharacterHealth>();
      if (!enemy.activeInHierarchy() || !health || !health->IsEnemy || health->health <= 0.f) {
        continue;
      }
      Seen seen;
      seen.health = health;
      seen.distance = glm::length(enemy.transform().position() - me);
      // The head first, then the body, the hips, either shoulder and the crown: the first
      // part in plain sight with nobody friendly in the shot's cone.
      const glm::vec3 head = aimPoint(enemy, true);
      const glm::vec3 body = aimPoint(enemy, false);
      const glm::vec3 base = enemy.transform().position();
      const glm::vec3 side = cam ? cam->transform().right() * kShoulderOffset : glm::vec3(0.f);
      const glm::vec3 candidates[] = {
          head,        body,        base + glm::vec3(0.f, kHipHeight, 0.f),
          body - side, body + side, head + glm::vec3(0.f, kOverHead, 0.f)};
      seen.point = head;
      for (const glm::vec3& point : candidates) {
        if (!visibleAt(point, enemy)) continue;
        if (!clearShot(eye, point - eye)) continue;
        seen.point = point;
        seen.visible = true;
        break;
      }
      enemies_.push_back(seen);
    }
  }
}

bool Bot::tryGrenade(GamePlay& gp) {
  Engine& engine = game_.engine();
  kit::PlayerController* controller = gp.controller();
  kit::CharacterMotor* self = gp.motor();
  if (!controller || !self) return false;
  if (throwing_) {
    if (!self->holdsGrenade()) {
      // Not in hand yet (the take lands on the controller's next update), or thrown.
      if (engine.unscaledTime() - throwStarted_ > 1.0) throwing_ = false;
      return throwing_;
    }
    if (turnTowards(throwPoint_, 1.f)) {
      holdFire(true);  // the press throws the grenade in hand
      releaseAfterThrow_ = true;
      throwing_ = false;
      nextGrenade_ = engine.unscaledTime() + kGrenadeCooldown;
    }
    return true;
  }
  if (engine.unscaledTime() < nextGrenade_) return false;
  if (game_.settings().get(keys::kGrenade) < 1) return false;
  const Seen* centre = nullptr;
  int best = 0;
  for (const Seen& a : enemies_) {
    if (!a.visible || a.distance > controller->maxThrowDistance) continue;
    const glm::vec3 pa = a.health->transform().position();
    int near = 0;
    for (const Seen& b : enemies_) {
      if (glm::length(b.health->transform().position() - pa) <= kGrenadeGroupRadius) ++near;
    }
    if (near > best) {
      best = near;
      centre = &a;
    }
  }
  if (!centre || best < kGrenadeGroup) return false;
  holdFire(false);
  if (!press("OnClickGrenade")) return false;
  throwing_ = true;
  throwStarted_ = engine.unscaledTime();
  throwPoint_ = aimPoint(centre->health->gameObject(), false);
  return true;
}

bool Bot::tryPrisonLock(bool loaded) {
  for (const Ref<CharacterHealth>& ref : locks_) {
    CharacterHealth* lock = ref.get();
    if (!lock || lock->health <= 0.f || !lock->gameObject().activeInHierarchy()) continue;
    const glm::vec3 point = lock->transform().position();
    if (!visibleAt(point, lock->gameObject())) continue;
    const kit::FollowCamera* cam = camera();
    if (!cam || !clearShot(cam->transform().position(), point - cam->transform().position())) {
      continue;
    }
    const bool aimed = turnTowards(point, 0.4f);
    GameObject* under = underCrosshair();
    holdFire(aimed && under && belongsTo(*under, lock->gameObject()) && loaded && aimRayClear());
    return true;
  }
  return false;
}

void Bot::tick() {
  GamePlay* gp = GamePlay::current(game_);
  if (!gp) return;
  if (gp != mission_.get()) resetForMission(*gp);
  // An ad over the mission: the game behind it stands still, so there is nothing to do but
  // close it once it lets us.
  if (game_.hasService<Platform>() && game_.service<Platform>().ads().shownAd()) {
    holdFire(false);
    hands_->closeAd();
    return;
  }
  if (missionOver()) {
    holdFire(false);
    return;
  }
  if (GameObject* panel = gp->ObjectivePanel.get(); panel && panel->activeInHierarchy()) {
    press("OnClickObjectivePanelOk");
    return;
  }
  // Down with a revival on offer: decline it, so what the bot clears it clears on its own.
  if (GameObject* offer = gp->rewardScreen.get(); offer && offer->activeInHierarchy()) {
    holdFire(false);
    press("reviveNo");
    return;
  }
  if (gp->ended()) return;
  kit::CharacterMotor* self = gp->motor();
  kit::PlayerController* controller = gp->controller();
  if (!self || !self->isAlive() || !controller) {
    holdFire(false);
    return;
  }
  Engine& engine = game_.engine();
  const double now = engine.unscaledTime();

  // A throw spends the press that made it: let go before the gun is wanted again.
  if (releaseAfterThrow_) {
    holdFire(false);
    releaseAfterThrow_ = false;
  }

  if (kit::Health* health = gp->playerHealth(); health && health->fraction() < kMedicBelow &&
                                                now >= nextMedic_ &&
                                                game_.settings().get(keys::kMedicsBox) > 0) {
    press("OnClickMedic");
    nextMedic_ = now + kMedicCooldown;
  }

  // On the run between covers the camera follows the character and the enemies hold fire.
  const kit::PlayerInput* input = self->gameObject().getComponent<kit::PlayerInput>();
  if (input && input->followHeading) {
    holdFire(false);
    return;
  }

  kit::Gun* gun = controller->gun();
  if (gun && gun->ammoInClip <= 0 && !gun->isReloading()) press("OnClickReload");
  const bool loaded = gun && !gun->isReloading() && gun->ammoInClip > 0;

  gatherEnemies(*gp);
  if (tryGrenade(*gp)) return;

  const Seen* target = nullptr;
  for (const Seen& s : enemies_) {
    if (!target || (s.visible && !target->visible) ||
        (s.visible == target->visible && s.distance < target->distance)) {
      target = &s;
    }
  }
  if (!target || !target->visible) {
    if (tryPrisonLock(loaded)) return;
  }
  if (!target) {
    holdFire(false);
    // A quiet moment: top the clip up as a player would.
    if (loaded && gun->ammoInClip < gun->clipSize / 3 && gun->reserveAmmo > 0) {
      press("OnClickReload");
    }
    return;
  }
  const bool aimed = turnTowards(target->point, 0.6f);
  GameObject* under = underCrosshair();
  bool onEnemy = false;
  if (under) {
    if (const auto* h = dynamic_cast<const CharacterHealth*>(kit::Health::of(*under))) {
      onEnemy = h->IsEnemy && h->health > 0.f;
    }
  }
  holdFire(loaded && onEnemy && (aimed || target->visible) && aimRayClear());
}

}  // namespace cp::app
