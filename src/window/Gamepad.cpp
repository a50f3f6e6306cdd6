#include "window/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "state/PadBindings.h"
#include "window/CanvasInput.h"

namespace cp::window {

namespace {

float axis(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.f, -1.f, 1.f); }

// SDL's buttons by the names the pad binding table and the Controls panel give them.
std::string_view buttonName(int which) {
  switch (which) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A";
    case SDL_CONTROLLER_BUTTON_B:
      return "B";
    case SDL_CONTROLLER_BUTTON_X:
      return "X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RB";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "L3";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "R3";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_BACK:
      return keys::kPadCancel;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "D-pad Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "D-pad Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "D-pad Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "D-pad Right";
    default:
      return {};
  }
}

}  // namespace

Gamepad::Gamepad(CanvasInput& input) : input_(input) {
  subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Pads plugged in before the game started arrive as device-added events too.
}

Gamepad::~Gamepad() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

glm::vec2 Gamepad::response(glm::vec2 stick) {
  const float travel = std::min(glm::length(stick), 1.f);
  if (travel <= kDeadZone) return glm::vec2(0.f);
  const float past = (travel - kDeadZone) / (1.f - kDeadZone);
  return glm::normalize(stick) * std::pow(past, kCurve);
}

bool Gamepad::event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // A pad already open (it was there at the start) is not counted twice.
        if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
      const auto it = std::find(pads_.begin(), pads_.end(), pad);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(pad);
      pads_.erase(it);
      letGo();
      // The player's hands have left the game: a mission waits for him.
      if (pads_.empty()) input_.focusLost();
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = axis(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_RIGHTX:
          right_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          right_.y = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTX:
          left_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          left_.y = v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          trigger("RT", rightTrigger_, v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          trigger("LT", leftTrigger_, v);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(buttonName(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

void Gamepad::trigger(std::string_view name, bool& held, float value) {
  if (!held && value > kTriggerPulled) {
    held = true;
    button(name, true);
  } else if (held && value < kTriggerLetGo) {
    held = false;
    button(name, false);
  }
}

void Gamepad::button(std::string_view name, bool down) {
  if (name.empty()) return;
  if (down && input_.offerPadBinding(name)) return;
  input_.refresh();
  std::optional<keys::Action> bound;
  if (const SettingsStore* store = input_.settings()) {
    bound = keys::PadBindings(*store).actionOn(name);
  } else if (const std::optional<int> code = keys::padInputCode(name)) {
    for (int i = 0; i < keys::kActionCount && !bound; ++i) {
      if (keys::kPadBindingKeys[static_cast<std::size_t>(i)].def == *code) {
        bound = static_cast<keys::Action>(i);
      }
    }
  }
  // The fight's own buttons, while it runs with no panel over it: fire is held from the press
  // to the release, the rest act on the press.
  if (input_.aiming()) {
    if (bound) input_.pressAction(*bound, down);
    return;
  }
  if (!down) {
    if (bound == keys::Action::Fire) input_.pressAction(keys::Action::Fire, false);
    return;
  }
  // Over a panel and in the menus the pad works as the arrows, Enter and Escape do.
  if (name == "D-pad Up" || name == "D-pad Down" || name == "D-pad Left" || name == "D-pad Right") {
    input_.key(name.substr(6), false);
    return;
  }
  if (name == "A" && input_.key("Return", false)) return;
  if ((name == "B" || name == "Start") && input_.key("Escape", false)) return;
  // Nothing to press there: the briefing's confirm, on whichever button it is.
  if (bound == keys::Action::Confirm && input_.inMission()) {
    input_.pressAction(keys::Action::Confirm, true);
  }
}

void Gamepad::update(float seconds) {
  if (pads_.empty()) return;
  input_.refresh();
  if (input_.aiming()) {
    // Screen y grows downwards as the stick's does.
    const glm::vec2 turn = response(right_) * kDegreesPerSecond * seconds;
    if (turn != glm::vec2(0.f)) input_.aim(turn);
  }
  focusStep(left_, seconds);
}

void Gamepad::focusStep(glm::vec2 stick, float seconds) {
  glm::ivec2 direction(0);
  if (std::abs(stick.x) >= std::abs(stick.y) && std::abs(stick.x) > kStickPushed) {
    direction.x = stick.x > 0.f ? 1 : -1;
  } else if (std::abs(stick.y) > kStickPushed) {
    direction.y = stick.y > 0.f ? 1 : -1;
  }
  if (direction == glm::ivec2(0) || input_.aiming()) {
    leftDirection_ = glm::ivec2(0);
    return;
  }
  if (direction == leftDirection_) {
    repeatIn_ -= seconds;
    if (repeatIn_ > 0.f) return;
    repeatIn_ = kRepeat;
  } else {
    leftDirection_ = direction;
    repeatIn_ = kFirstRepeat;
  }
  input_.key(direction.x > 0   ? "Right"
             : direction.x < 0 ? "Left"
             : direction.y > 0 ? "Down"
                               : "Up",
             false);
}

void Gamepad::letGo() {
  input_.pressAction(keys::Action::Fire, false);
  leftTrigger_ = rightTrigger_ = false;
  right_ = left_ = glm::vec2(0.f);
}

}  // namespace cp::window
