/*
 * Turns gathered look input into yaw and pitch, and those into the camera object's position,
 * rotation and field of view. The work happens in place, which lateUpdate runs with the frame's
 * time and snapBehindTarget runs with easing switched off. lookScale converts look units to
 * degrees for place, lookFor and anglesAfterLook alike, so all three agree while the field of view
 * and sensitivity hold. Without a target, place returns early and the camera stays put.
 */
#include "platform/kit/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/PlayerInput.h"

namespace cp::kit {

namespace {

// Share of the remaining gap to close in dt. The exponential makes two half steps cover as much as
// one whole step, so easing does not depend on the frame rate: rate 12 over 1/60 s gives about
// 0.18, and dt 0 gives 0.
float easeFraction(float rate, float dt) {
  return std::clamp(1.f - std::exp(-rate * dt), 0.f, 1.f);
}

float yawOfHeading(glm::vec3 heading) { return glm::degrees(std::atan2(heading.x, heading.z)); }

}  // namespace

float FollowCamera::sensitivity() const {
  return sensitivityProvider ? sensitivityProvider() : baseSensitivity;
}

float FollowCamera::lookScale() const {
  const Camera* cam = camera();
  const float fov = cam ? cam->fieldOfView : normalFieldOfView;
  return sensitivity() * lookSpeed * (fov / normalFieldOfView);
}

glm::vec2 FollowCamera::lookFor(float yawDegrees, float pitchDegrees) const {
  const float scale = lookScale();
  if (!(scale > 0.f)) return glm::vec2(0.f);
  // Pitch is negated because place subtracts look.y: at scale 0.5, 10 degrees down becomes -20,
  // which place turns back into +10.
  return {yawDegrees / scale, -pitchDegrees / scale};
}

glm::vec2 FollowCamera::anglesAfterLook() const {
  glm::vec2 angles{yaw, pitch};
  const CharacterMotor* m = target.get();
  const PlayerInput* input = m ? m->gameObject().getComponent<PlayerInput>() : nullptr;
  if (input && !input->followHeading) {
    const float scale = lookScale();
    angles += glm::vec2(input->look.x * scale, -input->look.y * scale);
  }
  return angles;
}

Camera* FollowCamera::camera() const { return gameObject().getComponent<Camera>(); }

Ray FollowCamera::screenPointToRay(glm::vec2 screen) const {
  const Camera* c = camera();
  return c ? c->screenPointToRay(screen) : Ray{transform().position(), transform().forward()};
}

glm::vec2 FollowCamera::screenToViewportPoint(glm::vec2 screen) const {
  const Camera* c = camera();
  return c ? c->screenToViewportPoint(screen) : glm::vec2(0.f);
}

void FollowCamera::snapBehindTarget() {
  if (const CharacterMotor* m = target.get()) yaw = yawOfHeading(m->heading());
  place(0.f, true);
}

void FollowCamera::lateUpdate() { place(deltaTime(), false); }

void FollowCamera::place(float dt, bool snap) {
  CharacterMotor* m = target.get();
  if (!m) return;
  if (&m->gameObject() != resolvedFor_ || !input_ || !controller_) {
    resolvedFor_ = &m->gameObject();
    input_ = m->gameObject().getComponent<PlayerInput>();
    controller_ = m->gameObject().getComponent<PlayerController>();
  }
  PlayerInput* input = input_.get();
  const PlayerController* controller = controller_.get();
  Camera* cam = camera();

  if (input && input->followHeading) {
    input->takeLook();  // the run between covers is not steered by hand
    const float want = yawOfHeading(m->heading());
    // The remainder lies within 180 degrees either way, so the camera takes the short way round:
    // from 170 to -170 is +20, not -340.
    const float diff = std::remainder(want - yaw, 360.f);
    yaw += snap ? diff : diff * easeFraction(followHeadingRate, dt);
  } else if (input) {
    // Taken even while paused, so that input gathered then does not swing the camera on resuming.
    const glm::vec2 look = input->takeLook();
    // Paused, the camera holds still; zoomed in, the same input turns it less.
    if (dt > 0.f || snap) {
      const float scale = lookScale();
      yaw += look.x * scale;
      pitch -= look.y * scale;
    }
  }
  yaw = std::remainder(yaw, 360.f);
  if (limitYaw) {
    // Measured from the centre the short way, so a range across the 180 seam works: centre 170,
    // range 30 and yaw -175 give offset 15 and yaw 185.
    const float offset = std::clamp(std::remainder(yaw - yawCentre, 360.f), -yawRange, yawRange);
    yaw = yawCentre + offset;
  }
  pitch = std::clamp(pitch, minPitch, maxPitch);

  const bool zooming = controller && controller->isZooming();
  if (fieldOfViewProvider) {
    const float wanted = fieldOfViewProvider();
    // A change of the setting shows at once, paused too, unless a zoom is in the way.
    if (wanted != normalFieldOfView && cam && !zooming) cam->fieldOfView = wanted;
    // Stored during a zoom too, so the view eases out to the new setting when the zoom ends.
    normalFieldOfView = wanted;
  }
  if (cam) {
    float want = normalFieldOfView;
    if (zooming) {
      const Gun* gun = m->gun();
      want = controller->scopeInput && gun && gun->scopeFieldOfView > 0.f ? gun->scopeFieldOfView
                                                                          : zoomFieldOfView;
    }
    cam->fieldOfView =
        snap ? want
             : cam->fieldOfView + (want - cam->fieldOfView) * easeFraction(fieldOfViewRate, dt);
  }

  const glm::quat rotation = eulerToQuat({pitch, yaw, 0.f});
  // The pivot offset is in world axes; only the distance and the shoulder offset turn with the
  // camera.
  const glm::vec3 pivot = m->transform().position() + pivotOffset;
  const float back = zooming ? zoomDistance : distance;
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
  transform().setPosition(pivot - forward * back + right * shoulderOffset);
  transform().setRotation(rotation);
}

}  // namespace cp::kit
