#pragma once

#include <SDL.h>

#include <functional>
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Bot.h"
#include "menus/MenuPilot.h"

namespace cp::window {
class Frontend;
}

namespace cp::app {

// The bot's and the menu pilot's hands in the window: a press, a look or an ad's close becomes
// the SDL event a player's mouse or keyboard sends (motion, buttons, keys), pushed into the
// window's own queue, so it passes through everything a player's input passes through: the
// hit test, the panels that hold the focus, the key bindings, the pointer's capture, the ad.
//
// A control with a key or mouse button bound to it (fire, zoom, reload...) is that input, as the
// save binds it now, and any other control is a click where it is drawn.
class WindowHands : public BotHands {
 public:
  // One window frame: its events, a step, a picture; false once the window has been closed.
  using Frame = std::function<bool()>;

  WindowHands(window::Frontend& frontend, Frame frame);

  bool press(Button& button, Button::Event event) override;
  void look(kit::PlayerInput& input, glm::vec2 degrees) override;
  bool closeAd() override;

  // A click on the button where it is drawn, handled in a frame of its own (the pilot goes on
  // from what the click did); false when something else is under that point.
  bool click(Button& button);
  MenuPilot::Hands pilotHands();
  // SDL events of `type` pushed so far.
  int events(Uint32 type) const;

 private:
  void push(SDL_Event& e);
  void pushButton(Uint32 type, glm::vec2 at, Uint8 which = SDL_BUTTON_LEFT);
  void pushKey(SDL_Keycode key, Uint32 type);
  // A key or mouse button by the name a binding gives it ("R", "Mouse Left").
  void pushInput(std::string_view input, bool down, bool up);
  bool clickAt(glm::vec2 at, const GameObject& target);
  glm::vec2 viewCentre() const;

  window::Frontend& frontend_;
  Frame frame_;
  glm::vec2 pending_{0.f};
  std::vector<std::pair<Uint32, int>>
      events_;  // mouse travel asked for, less the whole pixels already sent
};

}  // namespace cp::app
