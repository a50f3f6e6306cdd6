#pragma once

#include <string>

namespace cp {

// A pack of cash bought with the premium balance.
struct CashDetails {
  std::string cashPackName;
  int cashPackPrice = 0;  // premium units
  int cashPackReward = 0;
};

}  // namespace cp
