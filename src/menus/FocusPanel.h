#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Button.h"

namespace cp {

class Engine;

// Scene data: a panel that keeps the keyboard while it is open. Tab, the arrows and Enter act on
// its controls only and Escape presses its way back: the first of its buttons whose role is Back
// (its close, "no", "later" or "resume") that can be pressed now, else its Pause. A screen's root
// carries one too, not modal: with no panel open, Escape goes back a screen (or, in the fight,
// pauses it). Panels sit above their screen in the tree and draw over it, so the last open one
// met in the scene's order is the one on top.
class FocusPanel : public Component {
 public:
  FocusPanel() = default;
  explicit FocusPanel(bool modal) : modal(modal) {}

  // Over the screen: the pointer cannot reach the controls beneath it either.
  bool modal = true;

  // What Escape presses now, or null.
  Button* dismissControl();
  // The top-most open panel (else the screen's own), or null where the scene names none.
  static FocusPanel* topMost(Engine& engine);
};

}  // namespace cp
