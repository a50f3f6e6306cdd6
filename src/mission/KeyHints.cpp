/*
 * Each frame copies the stored grenade and medic counts into their labels, and turns GamePlay's
 * grenadeReady into tints and the prompt's visibility; a missing GamePlay counts as not ready.
 */
#include "mission/KeyHints.h"

#include <cstdio>

#include "mission/GamePlay.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// Rewritten every frame: into the text's own buffer, no fresh string.
void showCount(Text* text, const char* format, int value) {
  if (!text) return;
  char buffer[40];
  // snprintf returns the length it wanted, so a format must fit the 40 bytes; "Grenade
  // -2147483648" takes 19.
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  if (n > 0) text->text.assign(buffer, static_cast<std::size_t>(n));
}

}  // namespace

void KeyHints::refresh() {
  SettingsStore& settings = Game::of(*this).settings();
  showCount(grenadeLabel.get(), "Grenade %d", settings.get(keys::kGrenade));
  showCount(medicLabel.get(), "Medic %d", settings.get(keys::kMedicsBox));
  const GamePlay* gp = gamePlay.get();
  const bool ready = gp && gp->grenadeReady();
  if (Image* hint = grenadeHint.get()) hint->color = ready ? litHintColour : hintColour;
  if (Image* button = grenadeButton.get()) button->color = ready ? litButtonColour : buttonColour;
  // Switched only on a change, not every frame.
  if (GameObject* prompt = readyPrompt.get(); prompt && prompt->activeSelf() != ready) {
    prompt->setActive(ready);
  }
}

}  // namespace cp
