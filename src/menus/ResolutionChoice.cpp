#include "menus/ResolutionChoice.h"

#include <algorithm>

#include "state/DisplayModes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// The stored size's place in the display's list, or -1 for the desktop's own (or one the
// display does not offer).
int storedIndex(const SettingsStore& store, const std::vector<glm::ivec2>& sizes) {
  const glm::ivec2 stored(store.get(keys::kFullscreenWidth), store.get(keys::kFullscreenHeight));
  const auto it = std::find(sizes.begin(), sizes.end(), stored);
  return it == sizes.end() ? -1 : static_cast<int>(it - sizes.begin());
}

}  // namespace

void ResolutionChoice::OnClickResolution() {
  if (AudioSource* click = buttonClick.get()) click->play();
  Game& game = Game::of(*this);
  const std::vector<glm::ivec2>& sizes = game.service<DisplayModes>().sizes;
  SettingsStore& store = game.settings();
  const int next = storedIndex(store, sizes) + 1;
  const glm::ivec2 size =
      next < static_cast<int>(sizes.size()) ? sizes[static_cast<std::size_t>(next)] : glm::ivec2(0);
  store.set(keys::kFullscreenWidth, size.x);
  store.set(keys::kFullscreenHeight, size.y);
  follow();
}

void ResolutionChoice::follow() {
  Text* t = label.get();
  if (!t) return;
  Game& game = Game::of(*this);
  const std::vector<glm::ivec2>& sizes = game.service<DisplayModes>().sizes;
  const int i = storedIndex(game.settings(), sizes);
  // Rebuilt only on a change: the panel's frames allocate nothing while it stands still.
  if (i == shown_ && !t->text.empty()) return;
  shown_ = i;
  const glm::ivec2 size = i < 0 ? glm::ivec2(0) : sizes[static_cast<std::size_t>(i)];
  t->text =
      std::string(kCaption) + ": " +
      (i < 0 ? std::string(kDesktop) : std::to_string(size.x) + " x " + std::to_string(size.y));
}

}  // namespace cp
