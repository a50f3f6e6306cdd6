#pragma once

#include <string>

namespace cp {

struct AudioClip {
  std::string name;
  float length = 1.f;  // seconds
};

}  // namespace cp
