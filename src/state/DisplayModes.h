#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace cp {

// The sizes the player's display offers for fullscreen, largest first, as the window found
// them when it opened; none when there is no window (a headless run), and then fullscreen can
// only keep the desktop's own mode. One per Game.
struct DisplayModes {
  std::vector<glm::ivec2> sizes;
};

}  // namespace cp
