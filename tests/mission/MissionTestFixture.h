#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/SceneManagerLocal.h"
#include "mission/CharacterHealth.h"
#include "mission/GamePlay.h"
#include "mission/TargetObjective.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/HealthBar.h"
#include "platform/kit/PlayerController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::test {

constexpr float kMissionFrame = 1.f / 60.f;

inline std::filesystem::path missionContentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// A fresh Game with its own save folder and the real scene list, a navigator, and the mission
// scene loaded through its real builder for one level.
class MissionGame {
 public:
  explicit MissionGame(std::filesystem::path contentDir = missionContentDir()) {
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = std::move(contentDir);
    game_ = std::make_unique<Game>(options);
    registerScenes(*game_);
    GameObject& nav = engine().createObject("SceneManagerLocal");
    nav.addComponent<SceneManagerLocal>();
  }

  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  GameConstantLocal& state() { return game_->constants(); }
  SettingsStore& settings() { return game_->settings(); }
  Log& log() { return game_->log(); }

  // Loads the mission scene for `level` and runs the frame in which it starts.
  void load(int level) {
    state().LevelNo = level;
    engine().loadScene("GamePlay");
    frames(2);
  }
  // Loads, then presses the objective panel's confirm button.
  void start(int level) {
    load(level);
    gamePlay().OnClickObjectivePanelOk();
  }

  GamePlay& gamePlay() {
    GamePlay* gp = GamePlay::current(*game_);
    if (!gp) throw std::runtime_error("no mission controller");
    return *gp;
  }
  TargetObjective& objective() {
    GameObject* o = engine().find("TargetObjective");
    if (!o || !o->getComponent<TargetObjective>()) throw std::runtime_error("no objective");
    return *o->getComponent<TargetObjective>();
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  // The enemies of wave k of the level being played, in order.
  std::vector<GameObject*> wave(int k) {
    std::vector<GameObject*> out;
    GameObject* w = objective().wave(k);
    if (!w) return out;
    for (int i = 0; i < w->transform().childCount(); ++i) {
      out.push_back(&w->transform().child(i).gameObject());
    }
    return out;
  }
  static CharacterHealth& health(GameObject& character) {
    auto* h = character.getComponent<CharacterHealth>();
    if (!h) throw std::runtime_error("no health on " + character.name());
    return *h;
  }
  // A hit that drops the character, as a shot would deliver it.
  static void kill(GameObject& character, bool head = false) {
    health(character).Deal(100000.f, head);
  }
  void killWave(int k, bool head = false) {
    for (GameObject* e : wave(k)) kill(*e, head);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kMissionFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kMissionFrame + 0.5f)); }

 private:
  TempDir dir_;
  std::unique_ptr<Game> game_;
};

// A steady shot: each frame it lays the crosshair on the head of a living enemy of the wave
// being fought and holds the trigger, as a good player would. Tests use it to play a level
// through the real controls.
class Marksman {
 public:
  explicit Marksman(MissionGame& mission) : m_(mission) {}

  // Aims and sets the fire input for the coming frame; false when nothing is in sight.
  bool aim() {
    GamePlay& gp = m_.gamePlay();
    kit::PlayerController* controller = gp.controller();
    kit::Crosshair* crosshair = gp.crosshair.get();
    Camera* camera = m_.engine().mainCamera();
    if (!controller || !crosshair || !camera) return false;
    // A kit when the bar falls below half, while there are kits (the button opens the store
    // otherwise, which a player would not press).
    if (gp.healthBar && gp.healthBar->Value < 0.5f && m_.settings().getInt("MedicsBox", 0) > 0) {
      gp.OnClickMedic();
    }
    GameObject* target = openLock();
    if (!target) target = livingEnemy();
    bool aimed = false;
    if (target) {
      Transform* head = target->transform().findChild("Head");
      glm::vec3 point = head ? head->position() : target->transform().position();
      // At a soldier ducking behind his cover, a steady shot holds his aim where the head
      // comes up.
      if (const auto* motor = target->getComponent<kit::CharacterMotor>(); motor && head) {
        point = target->transform().position() + glm::vec3(0.f, motor->headHeight, 0.f);
      }
      // A steady shot turns to face its mark, then lays the crosshair on it.
      glm::vec3 screen = camera->worldToScreenPoint(point);
      kit::FollowCamera* follow = gp.thirdPersonCamera.get();
      kit::CharacterMotor* body = follow ? follow->target.get() : nullptr;
      if (body) {
        const glm::vec3 d = point - (body->transform().position() + follow->pivotOffset);
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        if (std::abs(std::remainder(yaw - follow->yaw, 360.f)) > 0.5f ||
            std::abs(pitch - follow->pitch) > 0.5f) {
          follow->yaw = yaw;
          follow->pitch = pitch;
          screen.z = -1.f;  // aim once the camera has turned, next frame
        }
      }
      if (screen.z > 0.f) {
        crosshair->screenPosition = glm::vec2(screen.x, screen.y);
        // Rounds spent on the cover a soldier is ducked behind are rounds the clip lacks when
        // he rises: a steady shot waits for the head.
        aimed = target->getComponent<kit::CharacterMotor>() == nullptr || shows(*target);
      }
    }
    // Through the fire button: while the HUD is away (the slow-motion shot) it cannot be pressed.
    GameObject* fire = m_.engine().find("Canvas/Controls/Fire");
    controller->fireInput = aimed && fire != nullptr;
    return aimed;
  }

  // The prison lock while it holds, once the final wave is in (it stands behind that wave).
  GameObject* openLock() {
    TargetObjective& objective = m_.objective();
    if (objective.childCount() < objective.stepCount()) return nullptr;
    GameObject* lock = m_.engine().find("PrisonLock");
    if (!lock) return nullptr;
    auto* health = lock->getComponent<CharacterHealth>();
    return health && health->health > 0.f ? lock : nullptr;
  }

  GameObject* livingEnemy() {
    TargetObjective& objective = m_.objective();
    if (objective.childCount() < 1) return nullptr;
    GameObject* wave = objective.wave(objective.childCount() - 1);
    if (!wave) return nullptr;
    // Whoever shows himself, the nearest first: a soldier up from his cover with his head in
    // plain sight. The mark stays the mark while he is up and nobody nearer shows; with nobody
    // showing, the last mark (or the nearest of the wave) is watched for.
    GameObject* nearest = nullptr;
    float best = 1e9f;
    GameObject* closest = nullptr;
    float closestDistance = 1e9f;
    for (int i = 0; i < wave->transform().childCount(); ++i) {
      GameObject& enemy = wave->transform().child(i).gameObject();
      if (!living(*wave, &enemy)) continue;
      const float d = glm::length(enemy.transform().position() - eye());
      if (d < closestDistance) {
        closestDistance = d;
        closest = &enemy;
      }
      if (shows(enemy) && d < best) {
        best = d;
        nearest = &enemy;
      }
    }
    GameObject* current = current_.get();
    const bool keep = living(*wave, current) && shows(*current) &&
                      glm::length(current->transform().position() - eye()) <= best;
    if (!keep) current_ = nearest ? nearest : (living(*wave, current) ? current : closest);
    return current_.get();
  }

  static bool living(const GameObject& wave, GameObject* enemy) {
    if (!enemy || !enemy->activeInHierarchy() || !enemy->transform().isChildOf(wave.transform())) {
      return false;
    }
    auto* health = enemy->getComponent<CharacterHealth>();
    return health && health->health > 0.f;
  }

  glm::vec3 eye() const {
    const Camera* camera = m_.engine().mainCamera();
    return camera ? camera->transform().position() : glm::vec3(0.f);
  }

  // Up, and the first thing a ray from the camera to his head meets.
  bool shows(const GameObject& enemy) const {
    const auto* motor = enemy.getComponent<kit::CharacterMotor>();
    if (motor && (motor->duckAmount() > 0.f || motor->wantsDown())) return false;
    const Transform* head = enemy.transform().findChild("Head");
    if (!head) return true;
    const glm::vec3 from = eye();
    const glm::vec3 d = head->position() - from;
    const float length = glm::length(d);
    if (length <= 0.f) return true;
    physics::RaycastHit hit;
    GamePlay& gp = m_.gamePlay();
    const GameObject* self = gp.controller() ? &gp.controller()->gameObject() : nullptr;
    if (!physics::PhysicsWorld::of(m_.engine())
             .raycast(from, d / length, length + 0.3f, hit, physics::QueryFilter::ignoring(self))) {
      return false;
    }
    return hit.object == &enemy || hit.object->transform().isChildOf(enemy.transform());
  }

  // Plays until the mission has an outcome or its clock has run `limit` seconds. The clock,
  // not the frame count: a kill shot slows the clock to a tenth for a few seconds, so frames
  // run ahead of it (capped, should the clock stop: a panel that pauses the game).
  void play(float limit) {
    const float start = m_.gamePlay().timeLeft();
    const int cap = static_cast<int>(10.f * limit / kMissionFrame);
    for (int i = 0; i < cap; ++i) {
      if (m_.state().gameState != GameConstantLocal::GameState::none) return;
      if (start - m_.gamePlay().timeLeft() >= limit) return;
      aim();
      m_.frames(1);
    }
  }

 private:
  MissionGame& m_;
  Ref<GameObject> current_;
};

}  // namespace cp::test
