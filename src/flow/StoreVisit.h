#pragma once

#include <memory>

#include "platform/engine/LoadOperation.h"

namespace cp {

class Game;

// The store is entered by index from many screens and left back to whichever one sent the
// player there. Store buttons skip the navigator, so no ad is shown on the way in or out.
class StoreVisit {
 public:
  // Remembers the active scene in BackFromStoreScene and loads the store scene. From the store
  // itself the earlier way back is kept.
  static void enter(Game& game);
  // Starts loading the scene the store was entered from; it opens from its start. A remembered
  // index that is not in the scene list (only a fault could put one there) is logged and the
  // main menu is loaded instead.
  static std::shared_ptr<const LoadOperation> back(Game& game);
};

}  // namespace cp
