#include "mission/SniperAim.h"

#include <glm/geometric.hpp>

#include "platform/audio/Captions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"

namespace cp {

void SniperAim::find(GameObject& line) {
  ai_ = gameObject().getComponent<kit::EnemyAI>();
  motor_ = gameObject().getComponent<kit::CharacterMotor>();
  shape_ = line.getComponent<Shape>();
  foundFor_ = &line;
  ownVersion_ = transform().treeVersion();
  lineVersion_ = line.transform().treeVersion();
}

// The record is made before the fight: a frame of it allocates nothing.
void SniperAim::start() { audio::Captions::of(engine()); }

void SniperAim::update() {
  GameObject* line = laser.get();
  if (!line) return;
  if (foundFor_.get() != line || ownVersion_ != transform().treeVersion() ||
      lineVersion_ != line->transform().treeVersion()) {
    find(*line);
  }
  kit::EnemyAI* ai = ai_.get();
  const kit::CharacterMotor* motor = motor_.get();
  glm::vec3 from{0.f}, to{0.f};
  bool show = ai && (!motor || motor->isAlive()) && ai->exposed() && ai->mayFire() &&
              ai->aimLine(from, to) && ai->nextShotTime() - engine().time() <= kWarnSeconds;
  const float length = glm::length(to - from);
  show = show && length > 0.1f;
  // Shown and hidden by its length: switching the object on and off costs the engine's
  // bookkeeping in the middle of a fight.
  Shape* shape = shape_.get();
  if (!shape) return;
  if (show && !shown_) {
    if (AudioSource* w = warning.get()) {
      w->play();
      audio::Captions::say(engine(), kCaption);
    }
  }
  shown_ = show;
  if (show) {
    line->transform().setPosition((from + to) * 0.5f);
    line->transform().lookAt(to);
    shape->size = {kThickness, kThickness, length};
  } else {
    shape->size = glm::vec3(0.f);
  }
}

}  // namespace cp
