#pragma once

#include "window/GameQuestions.h"

namespace cp {
class Game;
}

namespace cp::app {

// The game's answers to the window: the player's own look input from the mission controller,
// the top-most panel and its way back from the scene's focus data and its buttons' roles, whether
// a mission is played and held up (by a panel, by the kill shot's ride) from the mission
// controller, the ads network from the platform, a new key binding to the controls panel waiting
// for one.
class WindowQuestions : public window::GameQuestions {
 public:
  explicit WindowQuestions(Game& game) : game_(game) {}

  kit::PlayerInput* playerInput() const override;
  Focus focus() const override;
  sdk::AdsNetwork* ads() const override;
  bool offerBinding(std::string_view input) const override;
  bool offerPadBinding(std::string_view input) const override;

 private:
  Game& game_;
};

}  // namespace cp::app
