#include "platform/kit/PeekSquad.h"

#include <algorithm>

namespace cp::kit {

void PeekSquad::wentDown(double now) {
  if (!seeded_) {
    random_.reseed(seed);
    seeded_ = true;
  }
  up_ = std::max(0, up_ - 1);
  const float drawn = pause * random_.range(1.f - jitter, 1.f + jitter);
  nextRise_ = std::max(nextRise_, now + static_cast<double>(std::max(0.f, drawn)));
}

}  // namespace cp::kit
