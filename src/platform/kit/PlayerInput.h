#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace cp::kit {

// The player's look input, fed by the app, a touch pad or the bot, and read by the follow
// camera. `look` gathers the frame's deltas (x right, y up, in degrees at sensitivity 1) until
// the camera takes them.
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
