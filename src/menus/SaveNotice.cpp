/*
 * Polls the settings store each frame and shows its save problem in a text that is visible only
 * while saving fails.
 */
#include "menus/SaveNotice.h"

#include "platform/engine/GameObject.h"
#include "state/Game.h"

namespace cp {

void SaveNotice::update() {
  Text* text = notice.get();
  if (!text) return;
  const SettingsStore& settings = Game::of(*this).settings();
  const bool failing = settings.saveFailing();
  if (failing) {
    std::string problem = settings.saveProblem();
    // Rewrites the text only for a new problem or when it is still empty.
    if (problem != shownProblem_ || text->text.empty()) {
      shownProblem_ = std::move(problem);
      text->text = kPrefix + shownProblem_;
    }
  }
  if (text->gameObject().activeSelf() != failing) text->gameObject().setActive(failing);
}

}  // namespace cp
