/*
 * Copies the stored UI scale to the canvas, turning 125 into 1.25.
 */
#include "menus/CanvasScale.h"

#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void CanvasScale::follow() {
  if (Canvas* c = canvas.get()) {
    c->uiScale = static_cast<float>(Game::of(*this).settings().get(keys::kUiScale)) / 100.f;
  }
}

}  // namespace cp
