#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "state/ControlBindings.h"
#include "window/CanvasRenderer.h"
#include "window/FrameScene.h"
#include "window/GameQuestions.h"

namespace cp {
class Engine;
class SettingsStore;
class GameObject;
namespace kit {
class PlayerInput;
}
}  // namespace cp

namespace cp::window {

// The mouse and the keyboard on the canvas and in a mission, fed in window pixels. A click
// hit-tests the canvas rectangles (the top-most widget under the pointer takes it; a panel over
// a button keeps it from the button, and an open dialog from everything beneath it) and presses
// the button with the same Button::fire the script's `click` calls. Sliders and scroll bars
// drag, toggles flip, the wheel scrolls; Tab and the arrow keys move a visible focus between the
// buttons of the top-most panel and Enter presses it; Escape presses that panel's dismiss
// control (the game says which panel is on top and what closes it). In a mission the keys and
// mouse buttons press the HUD's controls (by their roles) of the actions the save binds them to,
// and the mouse aims through the look input of the player's own character, as the game names it.
// While the game waits for a new binding, the next key or button goes to it and nothing else.
// Nothing here knows SDL, so tests drive it directly.
class CanvasInput {
 public:
  enum class MouseButton { Left, Right, Middle };
  static constexpr float kDegreesPerPixel = 0.12f;
  static constexpr float kWheelStep = 0.1f;

  explicit CanvasInput(Engine& engine) : engine_(engine) {}

  // Without them there is no look input to aim with and no panel holds the keyboard.
  void setQuestions(const GameQuestions* questions) { questions_ = questions; }
  void setWindowSize(glm::vec2 size) { window_ = size; }
  // The save whose key bindings and mouse settings the input follows; without it, the defaults.
  void setSettings(const SettingsStore* store) { store_ = store; }
  glm::vec2 windowSize() const { return window_; }
  const SettingsStore* settings() const { return store_; }
  // A gamepad button pressed while the game may be waiting for a new pad binding: true when it
  // took it.
  bool offerPadBinding(std::string_view input) const {
    return questions_ && questions_->offerPadBinding(input);
  }
  // While the pointer is captured for aiming, the left button always fires.
  void setCaptured(bool captured) { captured_ = captured; }
  // The widgets of the way of playing not in use are not there for the pointer or the focus.
  void setTouchShown(bool shown) { touchShown_ = shown; }

  void pointerMove(glm::vec2 at, glm::vec2 delta);
  void pointerDown(MouseButton button, glm::vec2 at);
  void pointerUp(MouseButton button, glm::vec2 at);
  void wheel(float notches);
  // A key by SDL's name for it ("Tab", "Return", "Escape", "Up", "R"); true when it did something.
  bool key(std::string_view name, bool shift);
  // A key let go: a fire key stops firing.
  void keyUp(std::string_view name);
  // A mission action pressed by something other than its binding (a gamepad): fire is held from
  // the press to the release, the others act on the press. True when it did something.
  bool pressAction(keys::Action action, bool down);
  // Turns the player's view while aiming, in degrees at sensitivity 1 (x right, y down the
  // screen, as the mouse moves).
  void aim(glm::vec2 degrees);
  // The window lost the focus: a mission pauses.
  void focusLost();
  // Something took the screen from the game (a full-screen ad): a held trigger or drag lets go.
  void letGo();

  // Looks at the scene once a frame, in the frame's one walk of the tree: what the game says of
  // it (a mission, a panel over it), what is under the pointer. The event handlers refresh it
  // themselves where it matters.
  void refresh();
  // What the last refresh found, as the renderers draw it; gathered again first if the game has
  // stepped since.
  const FrameScene& scene() const;
  // A mission's HUD is up (its fire control can be pressed).
  bool inMission() const { return focus_.mission; }
  // In a mission with the game running and no panel open over it: the mouse aims.
  bool aiming() const;

  // The widget under the point that would take a click, or null (nothing, or a panel).
  GameObject* controlAt(glm::vec2 at) const;
  ControlStates states() const;

 private:
  // The first control of `role` that can be pressed (in the panel that holds the keyboard).
  Button* withRole(Button::Role role, bool inPanel) const;
  bool pressRole(Button::Role role, Button::Event event = Button::Event::Click);
  // The mission action bound to a key or mouse button, pressed down (or let go, for fire).
  bool bound(std::string_view input, bool down);
  std::optional<keys::Action> actionOn(std::string_view input) const;
  void stopFiring();
  bool clickInPanel(Button::Role role);
  void setSliderFrom(GameObject& go, glm::vec2 at);
  void setScrollFrom(GameObject& go, glm::vec2 at);
  void moveFocus(glm::vec2 direction, int step);
  // Inside the panel that holds the keyboard (anywhere, when none does).
  bool inFocusPanel(const GameObject& go) const;

  Engine& engine_;
  mutable FrameScene scene_;
  mutable std::uint64_t gatheredAt_ = ~std::uint64_t{0};  // the engine's frame
  const GameQuestions* questions_ = nullptr;
  const SettingsStore* store_ = nullptr;
  GameQuestions::Focus focus_;
  glm::vec2 window_{1280.f, 720.f};
  glm::vec2 pointer_{-1.f};
  Ref<kit::PlayerInput> look_;
  bool captured_ = false;
  bool touchShown_ = true;
  bool firing_ = false;
  bool dragging_ = false;
  float grab_ = 0.f;  // where on a scroll bar's handle the pointer took it
  Ref<GameObject> hovered_, pressed_, focused_, slider_, scroll_;
};

}  // namespace cp::window
