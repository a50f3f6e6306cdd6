#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/kit/KitRandom.h"

namespace cp::kit {

// The soldiers of one group fighting from cover take turns: at most `upAtOnce` of them are up
// at a time, and after one goes down (or falls) the next comes up only after a pause. Placed on
// the group's object; each CoverPeek of the group asks it before rising.
class PeekSquad : public Component {
 public:
  int upAtOnce = 1;
  float pause = 1.f;    // seconds from one going down to the next coming up, on average
  float jitter = 0.4f;  // ± share of the pause drawn each time
  std::uint64_t seed = 1;

  PeekSquad() = default;
  // A copy keeps the settings and starts with nobody up.
  PeekSquad(const PeekSquad& other)
      : Component(other),
        upAtOnce(other.upAtOnce),
        pause(other.pause),
        jitter(other.jitter),
        seed(other.seed),
        random_(other.seed) {}
  ~PeekSquad() override = default;

  bool mayRise(double now) const { return up_ < upAtOnce && now >= nextRise_; }
  void rose() { ++up_; }
  void wentDown(double now);
  int up() const { return up_; }

 private:
  int up_ = 0;
  double nextRise_ = 0.0;
  bool seeded_ = false;
  KitRandom random_;
};

}  // namespace cp::kit
