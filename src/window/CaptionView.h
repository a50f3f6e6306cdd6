#pragma once

#include <imgui.h>

#include <glm/glm.hpp>

namespace cp {
class Engine;
}

namespace cp::window {

class Fonts;

// The captions of the warning sounds (audio::Captions) the game has up, one plate a line in the
// lower middle of the view, over the fight and clear of the key hints; shown while the player
// has asked for captions. `scale` is the player's UI scale.
class CaptionView {
 public:
  static void draw(ImDrawList& list, const Fonts& fonts, Engine& engine, glm::vec2 origin,
                   glm::vec2 size, float scale);
};

}  // namespace cp::window
