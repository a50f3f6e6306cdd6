#include "menus/FocusPanel.h"

#include "platform/engine/TreeWalk.h"

namespace cp {

Button* FocusPanel::dismissControl() const {
  for (const Ref<Button>& ref : dismiss) {
    if (Button* b = ref.get(); b && b->pressable()) return b;
  }
  return nullptr;
}

FocusPanel* FocusPanel::topMost(Engine& engine) {
  FocusPanel* top = nullptr;
  forEachActive(engine, [&top](GameObject& go) {
    if (auto* panel = go.getComponent<FocusPanel>(); panel && panel->enabled()) top = panel;
  });
  return top;
}

}  // namespace cp
