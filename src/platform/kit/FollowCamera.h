#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"

namespace cp::kit {

class CharacterMotor;
class PlayerController;
class PlayerInput;

// The over-the-shoulder camera, on the object with the main Camera. In lateUpdate, after the
// character has moved, it turns by the PlayerInput's look deltas times lookScale() (or eases
// behind the character's heading while followHeading is on), zooms its field of view while the
// controller zooms, and sits behind the target's shoulder. Paused (no game time passes) it
// drops the look input. This is the one place look input is applied: the mouse, a touch pad,
// the bot and the script's aim all feed PlayerInput::addLook.
//
// sensitivity() is the hook for the game's setting: by default it calls sensitivityProvider
// when set, else returns baseSensitivity.
class FollowCamera : public Behaviour {
 public:
  Ref<CharacterMotor> target;
  float yaw = 0.f;    // degrees about world up; 0 looks along +z
  float pitch = 8.f;  // degrees; positive looks down
  float minPitch = -35.f;
  float maxPitch = 60.f;
  // Yaw limits around yawCentre, for fixed firing positions; off by default.
  bool limitYaw = false;
  float yawCentre = 0.f;
  float yawRange = 90.f;  // either side of the centre
  float lookSpeed = 1.f;  // degrees per unit of look input at sensitivity 1
  float baseSensitivity = 1.f;
  std::function<float()> sensitivityProvider;
  // The game's field-of-view setting, read every frame in place of normalFieldOfView when set.
  // The zoom's own fields of view stay as they are, so the scope magnifies the same whatever it.
  std::function<float()> fieldOfViewProvider;
  float normalFieldOfView = 60.f;
  float zoomFieldOfView = 20.f;
  float fieldOfViewRate = 12.f;   // easing rate of the zoom
  float followHeadingRate = 4.f;  // easing rate of the yaw behind the heading
  glm::vec3 pivotOffset{0.f, 1.6f, 0.f};
  float distance = 2.6f;
  float zoomDistance = 1.2f;
  float shoulderOffset = 0.55f;

  FollowCamera() = default;
  FollowCamera(const FollowCamera& other) = default;
  ~FollowCamera() override = default;

  virtual float sensitivity() const;
  // Degrees the camera turns per unit of look input right now: sensitivity() × lookSpeed, less
  // while zoomed in (by the field of view over the normal one). Zero at sensitivity 0.
  float lookScale() const;
  // The look input that turns the camera by these degrees when it next takes its input: what an
  // aiming bot feeds PlayerInput::addLook to end where it aims. Zero while lookScale() is 0.
  glm::vec2 lookFor(float yawDegrees, float pitchDegrees) const;
  // Yaw and pitch once the look input gathered so far is taken (before the limits).
  glm::vec2 anglesAfterLook() const;
  Camera* camera() const;
  // Turns the yaw behind the target's heading and puts the camera in place at once.
  void snapBehindTarget();
  Ray screenPointToRay(glm::vec2 screen) const;
  glm::vec2 screenToViewportPoint(glm::vec2 screen) const;

  void lateUpdate() override;

 private:
  void place(float dt, bool snap);

  Ref<PlayerInput> input_;
  Ref<PlayerController> controller_;
  const GameObject* resolvedFor_ = nullptr;  // identity only
};

}  // namespace cp::kit
