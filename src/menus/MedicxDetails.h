#pragma once

#include <string>

namespace cp {

// A pack of medic kits bought with cash.
struct MedicxDetails {
  std::string medicxName;
  int medicxPrice = 0;
  int medicxReward = 0;
};

}  // namespace cp
