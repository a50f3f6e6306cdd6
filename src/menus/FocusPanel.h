#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace cp {

class Engine;

// Scene data: a panel that keeps the keyboard while it is open. Tab, the arrows and Enter act on
// its controls only and Escape presses its dismiss control (its close, "no" or "later"; where a
// panel shows different buttons in different states, the first of them it shows). A screen's root
// carries one too, not modal, whose `dismiss` is the screen's way back: with no panel open,
// Escape goes back a screen. Panels sit above their screen in the tree and draw over it, so the
// last open one met in the scene's order is the one on top.
class FocusPanel : public Component {
 public:
  FocusPanel() = default;
  FocusPanel(std::vector<Ref<Button>> dismiss, bool modal)
      : dismiss(std::move(dismiss)), modal(modal) {}

  std::vector<Ref<Button>> dismiss;
  // Over the screen: the pointer cannot reach the controls beneath it either.
  bool modal = true;

  // What Escape presses now: the first dismiss control that can be pressed, or null.
  Button* dismissControl() const;
  // The top-most open panel (else the screen's own), or null where the scene names none.
  static FocusPanel* topMost(Engine& engine);
};

}  // namespace cp
