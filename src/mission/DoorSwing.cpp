#include "mission/DoorSwing.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"

namespace cp {

void DoorSwing::update() {
  const Animator* a = animator.get();
  if (!a || !a->enabled() || open_ >= 1.f) return;
  GameObject* lock = padlock.get();
  if (open_ == 0.f && lock) padlockRest_ = lock->transform().localRotation();
  open_ = std::min(1.f, open_ + deltaTime() / std::max(seconds, 1e-3f));
  // Eased out: the leaves fly open and settle against their stops.
  const float eased = 1.f - (1.f - open_) * (1.f - open_);
  Transform& t = transform();
  for (int i = 0; i < std::min(2, t.childCount()); ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    t.child(i).setLocalRotation(
        glm::angleAxis(glm::radians(side * openDegrees * eased), glm::vec3(0.f, 1.f, 0.f)));
  }
  if (lock) {
    // Broken off its hasp, it falls in the first third of the swing and lies on its side.
    const float fall = std::min(1.f, open_ * 3.f);
    lock->transform().setLocalPosition({0.f, -padlockDrop * fall * fall, 0.f});
    lock->transform().setLocalRotation(
        padlockRest_ * glm::angleAxis(glm::radians(80.f * fall), glm::vec3(1.f, 0.f, 0.f)));
  }
}

}  // namespace cp
