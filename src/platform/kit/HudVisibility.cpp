/*
 * Switches off the enabled images under a root and remembers them, so showing it again restores
 * just those.
 */
#include "platform/kit/HudVisibility.h"

#include "platform/engine/GameObject.h"

namespace cp::kit {

bool HudVisibility::set(GameObject& root, bool shown) {
  if (shown == shown_) return false;
  shown_ = shown;
  if (!shown) {
    scratch_.clear();
    root.getComponentsInChildren(scratch_, true);
    for (Image* image : scratch_) {
      if (!image->enabled()) continue;
      image->setEnabled(false);
      hidden_.emplace_back(image);
    }
    return true;
  }
  for (const Ref<Image>& image : hidden_) {
    // A reference that no longer resolves to an image is skipped.
    if (Image* i = image.get()) i->setEnabled(true);
  }
  hidden_.clear();
  return true;
}

}  // namespace cp::kit
