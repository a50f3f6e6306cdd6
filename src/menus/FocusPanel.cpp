/*
 * Finds the button Escape presses and the top-most open panel, both by walking the active objects
 * in order.
 */
#include "menus/FocusPanel.h"

#include "platform/engine/TreeWalk.h"

namespace cp {

Button* FocusPanel::dismissControl() {
  Button* back = nullptr;
  Button* pause = nullptr;
  forEachActive(gameObject(), [&](GameObject& go) {
    auto* b = go.getComponent<Button>();
    if (!b || !b->pressable()) return false;
    if (b->role == Button::Role::Back) back = b;
    // The walk goes on past a Pause, since a Back met later wins.
    if (b->role == Button::Role::Pause && !pause) pause = b;
    return back != nullptr;
  });
  return back ? back : pause;
}

FocusPanel* FocusPanel::topMost(Engine& engine) {
  FocusPanel* top = nullptr;
  forEachActive(engine, [&top](GameObject& go) {
    // Nothing is returned, so the walk reaches the last panel.
    if (auto* panel = go.getComponent<FocusPanel>(); panel && panel->enabled()) top = panel;
  });
  return top;
}

}  // namespace cp
