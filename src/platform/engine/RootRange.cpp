/*
 * Filters roots for RootRange by destroyed flag first, then by scene tag.
 */
#include "platform/engine/RootRange.h"

#include "platform/engine/GameObject.h"

namespace cp {

bool RootRange::shows(const GameObject& root, int activeTag) {
  return !root.destroyed_ && (root.sceneTag_ == activeTag || root.sceneTag_ == kPersistentTag);
}

}  // namespace cp
