#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace cp::window {

class CanvasInput;

// Gamepads through SDL's game-controller API, fed to the canvas and the HUD as the mouse and keys
// are. In a mission the right stick aims and the buttons (the triggers among them) press the
// actions the save puts them on (keys::PadBindings; by default the right trigger fires while
// held, the left trigger zooms, X reloads, Y readies a grenade, B heals, A confirms and Start
// pauses). Over a panel or in the menus the d-pad or the left stick moves the focus, A presses
// and B goes back, as the arrow keys, Enter and Escape do; while the Controls panel waits for a
// pad button, the next one goes to it. A pad can come and go at any time; losing the last one in a
// mission pauses it, as losing the window's focus does.
class Gamepad {
 public:
  static constexpr float kDeadZone = 0.18f;
  // Degrees a second at full deflection and sensitivity 1: the stick asks for a turn rate, where
  // the mouse gives a distance.
  static constexpr float kDegreesPerSecond = 150.f;
  // Near the centre the stick asks for less than its travel, for fine aim on a distant head.
  static constexpr float kCurve = 2.f;
  // A trigger counts as pulled past the first and let go below the second, so it does not chatter.
  static constexpr float kTriggerPulled = 0.5f;
  static constexpr float kTriggerLetGo = 0.3f;
  // The left stick moves the focus once on a push and again while held, as a held key repeats.
  static constexpr float kStickPushed = 0.6f;
  static constexpr float kFirstRepeat = 0.4f;
  static constexpr float kRepeat = 0.15f;

  explicit Gamepad(CanvasInput& input);
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // True when the event was a gamepad's (and so handled here).
  bool event(const SDL_Event& e);
  // Once a displayed frame: the sticks held over `seconds` of real time.
  void update(float seconds);
  int connected() const { return static_cast<int>(pads_.size()); }

  // A stick's travel (each axis -1..1) to what it asks for: nothing inside the dead zone, then
  // from 0 at its edge to 1 at full travel along the curve, in the stick's own direction.
  static glm::vec2 response(glm::vec2 stick);

 private:
  // A button (or a trigger pulled past its point) by the pad binding table's name.
  void button(std::string_view name, bool down);
  void trigger(std::string_view name, bool& held, float value);
  void focusStep(glm::vec2 stick, float seconds);
  void letGo();

  CanvasInput& input_;
  bool subsystem_ = false;
  std::vector<_SDL_GameController*> pads_;
  glm::vec2 right_{0.f}, left_{0.f};
  bool leftTrigger_ = false, rightTrigger_ = false;
  glm::ivec2 leftDirection_{0};
  float repeatIn_ = 0.f;
};

}  // namespace cp::window
