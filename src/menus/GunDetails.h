#pragma once

#include <string>

#include "platform/kit/GunModel.h"

namespace cp {

// One gun of the shop, in the order the mission's weapon list follows: gun n is row n - 1.
// The name is also the settings key that says the gun is owned.
struct GunDetails {
  std::string gunName;
  bool unlocked = false;  // free: owned without buying
  int gunPrice = 0;
  float damageVar = 0.f;
  float fireRateVar = 0.f;
  float accuracyVar = 0.f;
  float stabilityVar = 0.f;
  float clipSizeVar = 0.f;
  // How it looks in the hand and on the stand; empty: a plain box.
  kit::GunModel model;

  // What one body hit of it takes off (a head hit counts three times).
  float hitDamage() const { return 22.f + 50.f * damageVar; }
};

}  // namespace cp
