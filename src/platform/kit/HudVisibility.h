#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

namespace cp {
class GameObject;
}

namespace cp::kit {

// Hides a HUD widget by switching off the images of its tree, and shows it again by switching
// back on exactly the ones it switched off, so images the game hid itself stay hidden. The
// widget's object stays active, so its behaviour keeps running and can show it again.
class HudVisibility {
 public:
  bool shown() const { return shown_; }
  // True when the state changed.
  bool set(GameObject& root, bool shown);

 private:
  bool shown_ = true;
  std::vector<Ref<Image>> hidden_;
  std::vector<Image*> scratch_;
};

}  // namespace cp::kit
