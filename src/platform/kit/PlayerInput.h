#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace cp::kit {

// The player's look input: the one path for aiming. The window's mouse, a touch pad, the bot
// and the script's aim all feed addLook; the follow camera takes the sum in its lateUpdate and
// applies the stored sensitivity, the zoom scaling and the pause rule there (FollowCamera::
// lookScale). `look` gathers the frame's deltas (x right, y up, in degrees at sensitivity 1).
class PlayerInput : public Component {
 public:
  glm::vec2 look{0.f};
  // While on, the camera eases behind the character's heading and ignores look input: the
  // auto movement turns it on for the runs between covers.
  bool followHeading = false;

  void addLook(glm::vec2 delta);
  glm::vec2 takeLook() {
    const glm::vec2 taken = look;
    look = glm::vec2(0.f);
    return taken;
  }
};

}  // namespace cp::kit
