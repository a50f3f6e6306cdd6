#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Health.h"

namespace cp {

// The health bar floating over an enemy: turned to the camera every frame, filled with the
// enemy's health, gone once the enemy is down. Child 1 carries the fill image. It keeps its
// height over the enemy's "Head", so it comes down with a soldier ducking behind his cover
// instead of hanging in the air over it.
class CameraFacingBillboard : public Behaviour {
 public:
  Ref<Camera> m_Camera;
  Ref<kit::Health> CH;

  void start() override;
  void update() override;

 private:
  Ref<GameObject> head_;
  float overHead_ = 0.f;  // the bar's height over the head, as built
  std::string line_;
  float logged_ = -1.f;  // the ratio of the last log line
};

}  // namespace cp
