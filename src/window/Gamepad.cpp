#include "window/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "window/CanvasInput.h"

namespace cp::window {

namespace {

float axis(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.f, -1.f, 1.f); }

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
          if (!firing_ && v > kTriggerPulled) {
            firing_ = true;
            input_.pressAction(keys::Action::Fire, true);
          } else if (firing_ && v < kTriggerLetGo) {
            firing_ = false;
            input_.pressAction(keys::Action::Fire, false);
          }
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          if (!zoomHeld_ && v > kTriggerPulled) {
            zoomHeld_ = true;
            input_.pressAction(keys::Action::Zoom, true);
          } else if (zoomHeld_ && v < kTriggerLetGo) {
            zoomHeld_ = false;
          }
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

void Gamepad::button(int which, bool down) {
  if (!down) return;
  input_.refresh();
  // The fight's own buttons, while it runs with no panel over it.
  const bool fight = input_.aiming();
  switch (which) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      input_.key("Up", false);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      input_.key("Down", false);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      input_.key("Left", false);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      input_.key("Right", false);
      break;
    case SDL_CONTROLLER_BUTTON_A:
      // A presses what has the focus; in a mission with nothing focused it confirms.
      if (!input_.key("Return", false) && input_.inMission()) {
        input_.pressAction(keys::Action::Confirm, true);
      }
      break;
    case SDL_CONTROLLER_BUTTON_B:
      if (fight) {
        input_.pressAction(keys::Action::Medic, true);
      } else {
        input_.key("Escape", false);
      }
      break;
    case SDL_CONTROLLER_BUTTON_X:
      if (fight) input_.pressAction(keys::Action::Reload, true);
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      if (fight) input_.pressAction(keys::Action::Grenade, true);
      break;
    case SDL_CONTROLLER_BUTTON_START:
      // Start pauses the fight, and over a panel closes it (the pause panel resumes).
      if (fight) {
        input_.pressAction(keys::Action::Pause, true);
      } else {
        input_.key("Escape", false);
      }
      break;
    default:
      break;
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
  if (firing_) input_.pressAction(keys::Action::Fire, false);
  firing_ = false;
  zoomHeld_ = false;
  right_ = left_ = glm::vec2(0.f);
}

}  // namespace cp::window
