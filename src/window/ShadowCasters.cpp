#include "window/ShadowCasters.h"

#include <algorithm>
#include <cstring>

namespace cp::window {

namespace {

std::size_t hashOf(const void* shape) {
  // Addresses are aligned and clustered: mix the bits before masking.
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(shape));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

bool sameLook(const glm::mat4& a, const glm::mat4& b, glm::vec3 sa, glm::vec3 sb) {
  // Bit for bit: a shape standing still yields the very same matrix each frame.
  return std::memcmp(&a, &b, sizeof a) == 0 && std::memcmp(&sa, &sb, sizeof sa) == 0;
}

}  // namespace

void ShadowCasters::clear() {
  last_.clear();
  now_.clear();
  std::fill(lastSlots_.begin(), lastSlots_.end(), -1);
  std::fill(nowSlots_.begin(), nowSlots_.end(), -1);
  restingBefore_ = restingSeen_ = settled_ = 0;
  stale_ = false;
}

int ShadowCasters::find(const std::vector<int>& slots, const void* shape,
                        const std::vector<Record>& in) const {
  if (slots.empty()) return -1;
  for (std::size_t i = hashOf(shape) & mask_;; i = (i + 1) & mask_) {
    const int r = slots[i];
    if (r < 0) return -1;
    if (in[static_cast<std::size_t>(r)].shape == shape) return r;
  }
}

void ShadowCasters::insert(int record) {
  for (std::size_t i = hashOf(now_[static_cast<std::size_t>(record)].shape) & mask_;;
       i = (i + 1) & mask_) {
    if (nowSlots_[i] < 0) {
      nowSlots_[i] = record;
      return;
    }
  }
}

void ShadowCasters::begin() {
  std::swap(last_, now_);
  std::swap(lastSlots_, nowSlots_);
  now_.clear();
  // Both tables share one size; grown (and the last one rehashed) when this frame could
  // outgrow half of it.
  std::size_t want = 64;
  while (want < last_.size() * 4) want *= 2;
  if (want > lastSlots_.size()) {
    lastSlots_.assign(want, -1);
    mask_ = want - 1;
    for (std::size_t r = 0; r < last_.size(); ++r) {
      for (std::size_t i = hashOf(last_[r].shape) & mask_;; i = (i + 1) & mask_) {
        if (lastSlots_[i] < 0) {
          lastSlots_[i] = static_cast<int>(r);
          break;
        }
      }
    }
  }
  nowSlots_.assign(lastSlots_.size(), -1);
  restingSeen_ = settled_ = 0;
}

ShadowCasters::Place ShadowCasters::place(const void* shape, const glm::mat4& world,
                                          glm::vec3 size) {
  if ((now_.size() + 1) * 2 > nowSlots_.size()) {
    // More shapes than the last frame had room for: a bigger table, rare.
    const std::size_t want = nowSlots_.size() * 2;
    nowSlots_.assign(want, -1);
    mask_ = want - 1;
    for (std::size_t r = 0; r < now_.size(); ++r) insert(static_cast<int>(r));
    std::vector<int> slots(want, -1);
    for (std::size_t r = 0; r < last_.size(); ++r) {
      for (std::size_t i = hashOf(last_[r].shape) & mask_;; i = (i + 1) & mask_) {
        if (slots[i] < 0) {
          slots[i] = static_cast<int>(r);
          break;
        }
      }
    }
    lastSlots_ = std::move(slots);
  }
  Record rec;
  if (const int seen = find(nowSlots_, shape, now_); seen >= 0) {
    // Met twice in one frame (a shape listed twice): the map shows it once either way.
    const Record& again = now_[static_cast<std::size_t>(seen)];
    return again.resting ? Place::kResting : Place::kMoving;
  }
  if (const int before = find(lastSlots_, shape, last_); before >= 0) {
    rec = last_[static_cast<std::size_t>(before)];
    if (sameLook(rec.world, world, rec.size, size)) {
      ++rec.still;
    } else {
      if (rec.resting) stale_ = true;
      rec.resting = false;
      rec.moved = true;
      rec.still = 0;
    }
  } else {
    rec.shape = shape;
  }
  rec.world = world;
  rec.size = size;
  now_.push_back(rec);
  insert(static_cast<int>(now_.size() - 1));
  if (rec.resting) {
    ++restingSeen_;
    return Place::kResting;
  }
  if (!rec.moved && rec.still >= kSettleFrames) {
    ++settled_;
    return Place::kSettled;
  }
  return Place::kMoving;
}

void ShadowCasters::end() {
  // A resting shape not met this frame has vanished (destroyed, switched off, its scene gone).
  if (restingSeen_ < restingBefore_) stale_ = true;
  restingBefore_ = restingSeen_;
}

void ShadowCasters::redrawn() {
  int resting = 0;
  for (Record& r : now_) {
    if (r.resting || (!r.moved && r.still >= kSettleFrames)) {
      r.resting = true;
      ++resting;
    }
  }
  restingBefore_ = resting;
  settled_ = 0;
  stale_ = false;
}

}  // namespace cp::window
