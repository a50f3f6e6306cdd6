/*
 * Walks the active objects, testing each one's components until a pressable button has the
 * binding.
 */
#include "platform/ui/Pressable.h"

#include "platform/engine/TreeWalk.h"

namespace cp {

Button* findPressable(Engine& engine, std::string_view handler, std::optional<int> arg,
                      Button::Event event) {
  Button* found = nullptr;
  forEachActive(engine, [&](GameObject& object) {
    for (const auto& c : object.components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (b && b->pressable() && b->boundTo(event, handler, arg)) {
        found = b;
        // True ends the walk, so a later match cannot replace the first.
        return true;
      }
    }
    return false;
  });
  return found;
}

}  // namespace cp
