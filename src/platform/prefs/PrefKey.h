#pragma once

#include <climits>
#include <cmath>
#include <string_view>

namespace cp {

// A stored setting as its readers use it: the name exactly as it is stored, the value a read
// gives when the key was never written, and the values the game can use. A stored value outside
// them (a save edited by hand, damaged, or written by a build with other rules) reads as the
// default, so no caller ever does arithmetic on INT_MIN or multiplies by infinity.
struct IntKey {
  std::string_view name;
  int def = 0;
  int min = INT_MIN;
  int max = INT_MAX;

  constexpr bool allows(int value) const { return value >= min && value <= max; }
  // The same rules under a name made at run time (a level's stars, a gun's ownership). The
  // name is viewed, not copied: it must outlive the key.
  constexpr IntKey named(std::string_view other) const {
    IntKey key = *this;
    key.name = other;
    return key;
  }
  // One reader wants another default for a never-written key (gun selection reads 1).
  constexpr IntKey withDefault(int other) const {
    IntKey key = *this;
    key.def = other;
    return key;
  }
};

struct FloatKey {
  std::string_view name;
  float def = 0.f;
  float min = 0.f;
  float max = 0.f;

  // NaN fails both comparisons, and infinities are beyond any finite bound.
  bool allows(float value) const { return std::isfinite(value) && value >= min && value <= max; }
};

}  // namespace cp
