/*
 * Rations turns to rise among queued peeks, first come first served. ready() appends a peek,
 * mayRise() tests free places, pause and position, rose() takes a place and wentDown() frees it
 * and sets the next rise time. mayRise() reserves nothing, so rose() has to be reported before
 * another peek asks.
 */
#include "platform/kit/PeekSquad.h"

#include <algorithm>

#include "platform/kit/CoverPeek.h"

namespace cp::kit {

int PeekSquad::indexOf(const CoverPeek& peek) const {
  for (int i = 0; i < queued_; ++i) {
    if (queue_[static_cast<std::size_t>(i)].get() == &peek) return i;
  }
  return -1;
}

void PeekSquad::removeAt(int i) {
  for (int k = i; k + 1 < queued_; ++k) {
    queue_[static_cast<std::size_t>(k)] = queue_[static_cast<std::size_t>(k + 1)];
  }
  --queued_;
  queue_[static_cast<std::size_t>(queued_)] = nullptr;
}

void PeekSquad::dropGone() {
  for (int i = 0; i < queued_;) {
    if (!queue_[static_cast<std::size_t>(i)]) {
      // i stays put: removeAt shifts the next entry into this slot.
      removeAt(i);
    } else {
      ++i;
    }
  }
}

void PeekSquad::ready(CoverPeek& peek) {
  if (indexOf(peek) >= 0 || queued_ >= kQueue) return;
  queue_[static_cast<std::size_t>(queued_++)] = peek;
}

bool PeekSquad::mayRise(const CoverPeek& peek, double now) {
  if (up_ >= upAtOnce || now < nextRise_) return false;
  dropGone();
  // With upAtOnce 2 and one up, only index 0 passes.
  const int at = indexOf(peek);
  // Those ahead of him in the queue go first, as many as there are free places.
  return at < 0 || at < upAtOnce - up_;
}

void PeekSquad::rose(const CoverPeek& peek) {
  ++up_;
  if (const int at = indexOf(peek); at >= 0) removeAt(at);
}

void PeekSquad::leave(const CoverPeek& peek) {
  if (const int at = indexOf(peek); at >= 0) removeAt(at);
}

void PeekSquad::wentDown(double now) {
  if (!seeded_) {
    random_.reseed(seed);
    seeded_ = true;
  }
  up_ = std::max(0, up_ - 1);
  const float drawn = pause * random_.range(1.f - jitter, 1.f + jitter);
  // Pause 1 and jitter 0.4 wait 0.6 to 1.4 seconds; max never shortens a wait already set.
  nextRise_ = std::max(nextRise_, now + static_cast<double>(std::max(0.f, drawn)));
}

}  // namespace cp::kit
