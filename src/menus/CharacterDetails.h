#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

// One playable character, in the order of the mission's character list (index =
// "SelectedPlayed"). The name is also the settings key that says the character is owned.
struct CharacterDetails {
  std::string characterName;
  Ref<GameObject> characterObject;      // the model in the character-selection scene
  Ref<GameObject> characterGunsObject;  // its weapons, shown with it
  bool unlocked = false;
  int characterPrice = 0;
  float hpVar = 0.f;
  float ultimateVar = 0.f;
  float speedVar = 0.f;
  std::string figure;  // how he looks, a figure of catalogue/figures.json; none: the first
};

}  // namespace cp
