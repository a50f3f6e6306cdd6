#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"

namespace cp {

// Keeps a screen canvas at the UI scale the player chose (keys::kUiScale), so a change in the
// settings shows on the panel it was made in, in the menus and in the fight alike.
class CanvasScale : public Behaviour {
 public:
  Ref<Canvas> canvas;

  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

}  // namespace cp
