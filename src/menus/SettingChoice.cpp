#include "menus/SettingChoice.h"

#include <algorithm>

#include "state/Game.h"

namespace cp {

void SettingChoice::OnClickOnScreenControls() {
  if (AudioSource* click = buttonClick.get()) click->play();
  SettingsStore& store = Game::of(*this).settings();
  const int now = store.get(key);
  if (steps.empty()) {
    store.set(key, now >= key.max ? key.min : now + 1);
  } else {
    // The next step up; past the last, or from a value between steps, round to the first.
    int next = steps.front();
    for (const int v : steps) {
      if (v > now) {
        next = v;
        break;
      }
    }
    store.set(key, next);
  }
  follow();
}

void SettingChoice::follow() {
  Text* t = label.get();
  if (!t) return;
  const int value = Game::of(*this).settings().get(key);
  std::size_t index = static_cast<std::size_t>(value - key.min);
  if (!steps.empty()) {
    const auto it = std::find(steps.begin(), steps.end(), value);
    index = it == steps.end() ? values.size() : static_cast<std::size_t>(it - steps.begin());
  }
  const std::string& name = index < values.size() ? values[index] : std::to_string(value);
  // Compared before it is rebuilt: the panel's frames allocate nothing while it stands still.
  const std::size_t head = caption.size() + 2;
  if (t->text.size() == head + name.size() && t->text.compare(head, name.size(), name) == 0 &&
      t->text.compare(0, caption.size(), caption) == 0) {
    return;
  }
  t->text = caption + ": " + name;
}

}  // namespace cp
