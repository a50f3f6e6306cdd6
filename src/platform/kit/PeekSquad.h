#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitRandom.h"

namespace cp::kit {

class CoverPeek;

// The soldiers of one group fighting from cover take turns: at most `upAtOnce` of them are up
// at a time, after one goes down (or falls) the next comes up only after a pause, and the turn
// goes to whoever has been ready longest. Placed on the group's object; each CoverPeek of the
// group queues there when ready and asks before rising.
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

  static constexpr int kQueue = 16;

  // Ready to rise: joins the queue once (a full queue lets him rise unqueued).
  void ready(CoverPeek& peek);
  // Whether `peek` may rise now: a free place, the pause over, and his turn in the queue.
  bool mayRise(const CoverPeek& peek, double now);
  void rose(const CoverPeek& peek);
  void wentDown(double now);
  // Out of the fight (dead, gone): out of the queue too.
  void leave(const CoverPeek& peek);
  int up() const { return up_; }

 private:
  int indexOf(const CoverPeek& peek) const;
  void removeAt(int i);
  void dropGone();

  std::array<Ref<CoverPeek>, kQueue> queue_{};
  int queued_ = 0;
  int up_ = 0;
  double nextRise_ = 0.0;
  bool seeded_ = false;
  KitRandom random_;
};

}  // namespace cp::kit
