#pragma once

#include <string>

namespace cp {

// A pack of grenades bought with cash.
struct GrenadeDetails {
  std::string grenadeName;
  int grenadePrice = 0;
  int grenadeReward = 0;
};

}  // namespace cp
