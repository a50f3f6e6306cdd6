#pragma once

#include <cstdint>

namespace cp::kit {

// A small seeded generator (splitmix64): the same seed gives the same shots on every run and
// every machine, and copying it is a plain copy of one word.
class KitRandom {
 public:
  explicit KitRandom(std::uint64_t seed = 1) : state_(seed) {}

  void reseed(std::uint64_t seed) { state_ = seed; }

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float next01() { return static_cast<float>(next() >> 40) * (1.f / 16777216.f); }
  float range(float lo, float hi) { return lo + (hi - lo) * next01(); }

 private:
  std::uint64_t state_;
};

}  // namespace cp::kit
