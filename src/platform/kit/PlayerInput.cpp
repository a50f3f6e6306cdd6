/*
 * Adds each look delta to the running sum, first passing it to the feed's recorder, if any.
 */
#include "platform/kit/PlayerInput.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"

namespace cp::kit {

void PlayerInput::addLook(glm::vec2 delta) {
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->looked(*this, delta);
  look += delta;
}

}  // namespace cp::kit
