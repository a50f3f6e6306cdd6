#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

class GamePlay;

// The fight's key hints and the grenade's ready state. The hints name the keys with what the
// player has left ("Grenade 3", "Medic 2"); while a grenade is in hand its hint and the touch
// layout's Grenade button are lit and the prompt saying how to throw it (or put it away) is up.
// Runs whichever controls are on screen: the window picks what it draws, the game keeps both
// true.
class KeyHints : public Behaviour {
 public:
  Ref<GamePlay> gamePlay;
  Ref<Text> grenadeLabel;
  Ref<Text> medicLabel;
  Ref<Image> grenadeHint;
  Ref<Image> grenadeButton;
  Ref<GameObject> readyPrompt;
  glm::vec4 hintColour{0.f, 0.f, 0.f, 0.45f};
  glm::vec4 litHintColour{0.95f, 0.62f, 0.1f, 0.5f};
  glm::vec4 buttonColour{0.18f, 0.42f, 0.78f, 1.f};
  glm::vec4 litButtonColour{0.95f, 0.62f, 0.1f, 1.f};

  void start() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh();
};

}  // namespace cp
