#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"

namespace cp {

class Slider;
class Toggle;
class Scrollbar;
namespace kit {
class PlayerInput;
}

// Hears every input that reaches the game through the input surface, from whichever feeder:
// the script driver, the bot, the menu pilot, the window's mouse and keys. The controls call it
// themselves (Button::fire, Slider::setValue, Toggle::setIsOn, Scrollbar::setValue,
// PlayerInput::addLook, TouchInput::feedFrame and setPointer), so no feeder keeps a log of its
// own. Only input counts: a call made while the frame runs, or by a handler an input set off,
// is the game's own doing and is not heard (see InputQueue::Feed).
//
// Each call comes before the input takes effect, so the control is still where the feeder found
// it.
class InputRecorder {
 public:
  virtual ~InputRecorder() = default;

  virtual void pressed(Button& button, Button::Event event) = 0;
  virtual void slid(Slider& slider, float value) = 0;
  virtual void toggled(Toggle& toggle, bool on) = 0;
  virtual void scrolled(Scrollbar& bar, float value) = 0;
  virtual void looked(kit::PlayerInput& input, glm::vec2 delta) = 0;
  virtual void touched(const std::vector<sdk::Touch>& touches) = 0;
  virtual void pointed(glm::vec2 position) = 0;
  // After every frame, once all of it has run: a recording notes here what the frame left.
  virtual void frameEnded() {}
};

}  // namespace cp
