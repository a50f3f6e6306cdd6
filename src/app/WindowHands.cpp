/*
 * Turns requests to press, look or close an ad into SDL events and queues them. A press is
 * resolved to a bound key or mouse button first, and otherwise to a left click at the control's
 * centre once the hit test agrees. Queuing does not handle anything: press, look and closeAd
 * return at once and rely on a later frame, while click and the pilot's hands run that frame
 * themselves. The same object carries the leftover mouse travel and the event counts from call to
 * call.
 */
#include "app/WindowHands.h"

#include <cmath>
#include <string>

#include "platform/ui/RectTransform.h"
#include "window/AdOverlay.h"
#include "window/CanvasInput.h"
#include "window/Frontend.h"
#include "window/InputBindings.h"

namespace cp::app {

using window::InputBindings;

WindowHands::WindowHands(window::Frontend& frontend, Frame frame)
    : frontend_(frontend), frame_(std::move(frame)) {}

// Only events SDL accepted are counted; one that was filtered out or failed to queue leaves the
// totals alone.
void WindowHands::push(SDL_Event& e) {
  if (SDL_PushEvent(&e) != 1) return;
  for (auto& [type, count] : events_) {
    if (type == e.type) {
      ++count;
      return;
    }
  }
  events_.emplace_back(e.type, 1);
}

int WindowHands::events(Uint32 type) const {
  for (const auto& [t, count] : events_) {
    if (t == type) return count;
  }
  return 0;
}

glm::vec2 WindowHands::viewCentre() const { return glm::vec2(frontend_.size()) * 0.5f; }

void WindowHands::pushButton(Uint32 type, glm::vec2 at, Uint8 which) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // SDL takes whole pixels, so a centre at 640.5 is sent as 640.
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  e.button.windowID = SDL_GetWindowID(frontend_.window().sdl());
  push(e);
}

void WindowHands::pushKey(SDL_Keycode key, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  // The scancode comes from the current keyboard layout, so both fields describe the same key.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.windowID = SDL_GetWindowID(frontend_.window().sdl());
  push(e);
}

void WindowHands::pushInput(std::string_view input, bool down, bool up) {
  // The mouse's buttons over the view, where the crosshair is.
  const Uint8 mouse = input == InputBindings::kMouseLeft     ? SDL_BUTTON_LEFT
                      : input == InputBindings::kMouseRight  ? SDL_BUTTON_RIGHT
                      : input == InputBindings::kMouseMiddle ? SDL_BUTTON_MIDDLE
                                                             : 0;
  if (mouse != 0) {
    if (down) pushButton(SDL_MOUSEBUTTONDOWN, viewCentre(), mouse);
    if (up) pushButton(SDL_MOUSEBUTTONUP, viewCentre(), mouse);
    return;
  }
  const SDL_Keycode key = SDL_GetKeyFromName(std::string(input).c_str());
  if (down) pushKey(key, SDL_KEYDOWN);
  if (up) pushKey(key, SDL_KEYUP);
}

// True means the events were sent to the queue, not that the game has acted on them.
bool WindowHands::press(Button& button, Button::Event event) {
  if (!button.pressable()) return false;
  // Built anew for each press, so a control rebound during play is pressed by its new input.
  const keys::ControlBindings bindings(frontend_.settings());
  // The fire control is held down and let go; the others are pressed once.
  if (button.role == Button::Role::Fire && event != Button::Event::Click) {
    // Any event here other than PressDown lets the input go.
    const bool down = event == Button::Event::PressDown;
    pushInput(InputBindings::inputFor(button.role, bindings), down, !down);
    return true;
  }
  if (event != Button::Event::Click) return false;
  // A Click on the fire control skips its binding and goes on to be clicked where it is drawn.
  if (const std::string_view input = InputBindings::inputFor(button.role, bindings);
      !input.empty() && button.role != Button::Role::Fire) {
    pushInput(input, true, true);
    return true;
  }
  const auto* rect = button.gameObject().getComponent<RectTransform>();
  if (!rect) return false;
  const glm::vec2 at = screenRect(*rect, glm::vec2(frontend_.size())).centre();
  // If another control is on top at that point, nothing is sent and the caller gets false.
  if (frontend_.input().controlAt(at) != &button.gameObject()) return false;
  pushButton(SDL_MOUSEBUTTONDOWN, at);
  pushButton(SDL_MOUSEBUTTONUP, at);
  return true;
}

void WindowHands::look(kit::PlayerInput&, glm::vec2 degrees) {
  // The window turns each pixel of travel into a fixed look; screen y grows downwards.
  pending_ += glm::vec2(degrees.x, -degrees.y) / window::CanvasInput::kDegreesPerPixel;
  // Travel is sent in whole pixels and the rest is kept: 2.7 pending sends 2 and leaves 0.7, and
  // -0.4 sends nothing yet. Without the carry, a series of small turns would be lost.
  const glm::vec2 whole(std::trunc(pending_.x), std::trunc(pending_.y));
  if (whole == glm::vec2(0.f)) return;
  pending_ -= whole;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // The position stays at the view's centre; the turn is carried by xrel and yrel alone.
  const glm::vec2 at = viewCentre();
  e.motion.x = static_cast<int>(at.x);
  e.motion.y = static_cast<int>(at.y);
  e.motion.xrel = static_cast<int>(whole.x);
  e.motion.yrel = static_cast<int>(whole.y);
  e.motion.windowID = SDL_GetWindowID(frontend_.window().sdl());
  push(e);
}

bool WindowHands::closeAd() {
  const std::optional<sdk::ShownAd> ad = frontend_.shownAd();
  if (!ad || !ad->closable()) return false;
  const glm::vec2 at = window::AdOverlay::layout(glm::vec2(frontend_.size())).close.centre();
  pushButton(SDL_MOUSEBUTTONDOWN, at);
  pushButton(SDL_MOUSEBUTTONUP, at);
  return true;
}

bool WindowHands::click(Button& button) {
  if (!press(button, Button::Event::Click)) return false;
  // Runs only after a successful press, so a refused click costs no frame.
  frame_();
  return true;
}

MenuPilot::Hands WindowHands::pilotHands() {
  MenuPilot::Hands hands;
  // Both callbacks capture this, so the returned hands must not outlive this object.
  hands.click = [this](Button& b) { return click(b); };
  hands.closeAd = [this] {
    if (!closeAd()) return false;
    frame_();
    return true;
  };
  return hands;
}

}  // namespace cp::app
