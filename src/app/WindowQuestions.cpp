/*
 * Answers the window's questions by looking up the live game on each call, keeping only the Game
 * reference. Nothing found is cached, so an answer follows scene and panel changes, and a missing
 * mission, panel or platform gives null or false.
 */
#include "app/WindowQuestions.h"

#include "flow/Platform.h"
#include "menus/ControlsPanel.h"
#include "menus/FocusPanel.h"
#include "mission/GamePlay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerInput.h"
#include "state/Game.h"

namespace cp::app {

kit::PlayerInput* WindowQuestions::playerInput() const {
  const GamePlay* gp = GamePlay::current(game_);
  const kit::CharacterMotor* motor = gp ? gp->motor() : nullptr;
  // Null when there is no mission, no motor, or no PlayerInput on the motor's object.
  return motor ? motor->gameObject().getComponent<kit::PlayerInput>() : nullptr;
}

window::GameQuestions::Focus WindowQuestions::focus() const {
  Focus f;
  if (FocusPanel* panel = FocusPanel::topMost(game_.engine())) {
    f.panel = &panel->gameObject();
    f.dismiss = panel->dismissControl();
    f.modal = panel->modal;
  }
  const GamePlay* gp = GamePlay::current(game_);
  f.mission = gp != nullptr;
  // A panel that is not modal leaves play unblocked; the kill shot blocks it even with no panel
  // open.
  f.blocked = f.modal || (gp && gp->watchingKillShot());
  return f;
}

sdk::AdsNetwork* WindowQuestions::ads() const {
  // The first call may build the network, since Platform creates it on demand.
  return game_.hasService<Platform>() ? &game_.service<Platform>().ads() : nullptr;
}

bool WindowQuestions::offerBinding(std::string_view input) const {
  ControlsPanel* panel = ControlsPanel::waitingIn(game_.engine());
  return panel && panel->offer(input);
}

bool WindowQuestions::offerPadBinding(std::string_view input) const {
  ControlsPanel* panel = ControlsPanel::waitingIn(game_.engine());
  return panel && panel->offerPad(input);
}

}  // namespace cp::app
