#pragma once

#include <string_view>

namespace cp {
class Button;
class GameObject;
namespace kit {
class PlayerInput;
}
namespace sdk {
class AdsNetwork;
}
}  // namespace cp

namespace cp::window {

// What the window asks the game. The answers come from the game's own rules (the app fills them
// in), so the window never works out from names in the tree whose input a mouse moves, which
// panel a key acts on or whether a mission is being played.
class GameQuestions {
 public:
  // Where the keyboard acts, what Escape does there, and whether a mission is played under it.
  struct Focus {
    // The top-most open panel, else the screen itself; null when the scene names neither.
    GameObject* panel = nullptr;
    // What Escape presses there: the panel's close, "no" or "later", the screen's back; or none.
    Button* dismiss = nullptr;
    // A panel over the screen: the pointer cannot reach past it to what lies beneath either.
    bool modal = false;
    // A mission is being played in this scene: its sky, its keys and the mouse's aim.
    bool mission = false;
    // Something keeps the player from the fight now (a panel over it, the kill shot being
    // watched): the mouse does not aim and the trigger is not pulled.
    bool blocked = false;
  };

  virtual ~GameQuestions() = default;
  // The look input of the character the player plays, while a mission is up; else null.
  virtual kit::PlayerInput* playerInput() const = 0;
  virtual Focus focus() const = 0;
  // The ads network whose full-screen ads the window puts on screen; null for none.
  virtual sdk::AdsNetwork* ads() const = 0;
  // A key or mouse button ("R", "Mouse Left", "Escape") pressed while the game may be waiting for
  // a new binding: true when it took it, and then the press does nothing else.
  virtual bool offerBinding(std::string_view /*input*/) const { return false; }
  // The same for a gamepad button, by the pad binding table's names ("A", "RT", "Back").
  virtual bool offerPadBinding(std::string_view /*input*/) const { return false; }
};

}  // namespace cp::window
