#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

namespace cp {

namespace kit {
class EnemyHealthDisplay;
}

// An enemy's bar as the player chose to see it (keys::kColourBlindMarks). The standard look
// tells enemies by their red against the player's green and the ally's blue; the colour-blind-
// safe look paints enemies orange and the player's own bar sky blue, colours apart for every
// common kind of colour blindness, and puts a shape over each enemy's bar so even colour is not
// needed: a reticle over a sniper, a chevron over the rest.
class EnemyMarkStyle : public Behaviour {
 public:
  static constexpr glm::vec4 kSafeEnemy{0.9f, 0.62f, 0.f, 1.f};
  static constexpr glm::vec4 kSafeFriend{0.34f, 0.7f, 0.91f, 1.f};
  static constexpr std::string_view kSoldierMark = "marker";
  static constexpr std::string_view kSniperMark = "sniperMark";

  Ref<Image> fill;        // the enemy bar's fill
  glm::vec4 colour{1.f};  // its standard colour
  Ref<Image> mark;        // the shape; off in the standard look
  bool sniper = false;    // whose bar it is, when it is always the same enemy's
  // The HUD's bar of the enemy aimed at: the shape follows whom it shows.
  Ref<kit::EnemyHealthDisplay> display;
  // The player's own bar, turned sky blue with the rest (the HUD's style only).
  Ref<Image> playerFill;
  glm::vec4 playerColour{1.f};

  // Is the enemy behind `go` a sniper.
  static bool isSniper(const GameObject& go);

  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

}  // namespace cp
