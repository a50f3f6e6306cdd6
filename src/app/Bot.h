#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace cp {
class Game;
class CharacterHealth;
class GamePlay;
namespace kit {
class FollowCamera;
class PlayerInput;
}  // namespace kit
}  // namespace cp

namespace cp::app {

// What the bot does with its hands. Headless, a press goes straight to the HUD's button, a look
// into the player's look input and a close to the ads network; in the window the same moves
// become the mouse motion, clicks and keys a player makes there (WindowHands).
class BotHands {
 public:
  virtual ~BotHands() = default;
  // Presses `button` for `event`; false when it could not be pressed.
  virtual bool press(Button& button, Button::Event event) = 0;
  // Turns the camera by `degrees` of look (x right, y up, at sensitivity 1).
  virtual void look(kit::PlayerInput& input, glm::vec2 degrees) = 0;
  // Closes the full-screen ad that is up, as its viewer does; false when none can be closed.
  virtual bool closeAd() = 0;
};

// The headless bot's hands: the controls themselves.
class DirectHands : public BotHands {
 public:
  explicit DirectHands(Game& game) : game_(game) {}
  bool press(Button& button, Button::Event event) override { return button.fire(event); }
  void look(kit::PlayerInput& input, glm::vec2 degrees) override;
  bool closeAd() override;

 private:
  Game& game_;
};

// Plays a mission as a player would: through the HUD's buttons (pressed by handler name) and
// the camera's look input (PlayerInput::addLook, as a mouse), with only what the screen shows to go
// on: where the enemies stand, the health bar, the ammunition, the grenade and medic counts. It
// never kills or moves anything itself and reads no hidden state. A full-screen ad over the
// mission it closes as soon as its close button shows, and does nothing else meanwhile.
//
// Call tick() once before each frame is stepped.
class Bot {
 public:
  // Degrees per second of real time the bot turns the camera at most: a quick thumb.
  static constexpr float kTurnRate = 720.f;
  static constexpr float kMedicBelow = 0.3f;
  static constexpr int kGrenadeGroup = 3;
  static constexpr float kGrenadeGroupRadius = 4.f;
  static constexpr float kGrenadeCooldown = 4.f;
  static constexpr float kMedicCooldown = 1.f;
  // Where the bot sets the HUD's sensitivity slider when it finds it at 0.
  static constexpr float kSensitivity = 0.5f;

  // `hands` (kept, not owned) default to the controls themselves.
  explicit Bot(Game& game, BotHands* hands = nullptr);

  void tick();

  // Turns the camera one frame's worth towards `point`; true once the crosshair's ray passes
  // within `tolerance` degrees of it.
  bool turnTowards(glm::vec3 point, float toleranceDegrees = 0.5f);
  // The point the bot aims at on a character or object: its head if asked (and it has one),
  // else the middle of its body.
  static glm::vec3 aimPoint(const GameObject& target, bool head);
  // What the crosshair rests on now (the first solid collider along the camera's aim ray).
  GameObject* underCrosshair() const;

  bool missionOver() const;
  int presses(const std::string& handler) const;

 private:
  struct Seen {
    CharacterHealth* health = nullptr;
    glm::vec3 point{0.f};
    float distance = 0.f;
    bool visible = false;
  };

  bool press(const std::string& handler, Button::Event event = Button::Event::Click);
  void holdFire(bool hold);
  void resetForMission(GamePlay& gp);
  void gatherEnemies(GamePlay& gp);
  bool visibleAt(glm::vec3 point, const GameObject& target) const;
  bool clearShot(glm::vec3 eye, glm::vec3 direction) const;
  bool aimRayClear() const;
  bool lookCanTurn(const kit::FollowCamera& cam);
  static bool isFriendly(const GameObject& object);
  bool tryGrenade(GamePlay& gp);
  bool tryPrisonLock(bool loaded);
  GamePlay* mission() const;
  kit::FollowCamera* camera() const;

  Game& game_;
  DirectHands direct_;
  BotHands* hands_;
  Ref<GamePlay> mission_;
  std::unordered_map<std::string, Ref<Button>> buttons_;
  std::unordered_map<std::string, int> presses_;
  std::vector<Seen> enemies_;
  std::vector<Ref<CharacterHealth>> locks_;
  bool fireHeld_ = false;
  bool throwing_ = false;
  bool releaseAfterThrow_ = false;
  glm::vec3 throwPoint_{0.f};
  double nextGrenade_ = 0.0;
  double nextMedic_ = 0.0;
  double throwStarted_ = 0.0;
};

}  // namespace cp::app
