#pragma once

#include <string>

namespace cp {

// One playable character, in the order of the mission's character list (index =
// "SelectedPlayed"). The name is also the settings key that says the character is owned.
struct CharacterDetails {
  std::string characterName;
  bool unlocked = false;
  int characterPrice = 0;
  float hpVar = 0.f;
  float ultimateVar = 0.f;
  float speedVar = 0.f;
  std::string figure;  // how he looks, a figure of catalogue/figures.json; none: the first
};

}  // namespace cp
