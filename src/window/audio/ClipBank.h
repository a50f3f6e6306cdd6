#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/ClipRecipe.h"

namespace cp::audio {

// The mixer's clips, each made the first time something asks for it. Synthesis runs on a
// worker thread of the bank's own, started by the first request, so neither the game thread nor
// the audio callback ever waits for a clip: until a clip is ready, the callback sees none and
// holds its voice. A bank nobody asks makes nothing and starts no thread.
//
// A clip is written once, by one thread, before it is marked ready; after that it never
// changes, so the callback reads it without a lock.
class ClipBank {
 public:
  // Clips given whole, ready at once, found by index only.
  explicit ClipBank(std::vector<std::vector<float>> clips);
  // Clips made from `recipes` when first asked for, found by name too.
  explicit ClipBank(std::vector<ClipRecipe> recipes);
  // Named clips that stay unready until fill() (a test stands in for the worker).
  static std::unique_ptr<ClipBank> placeholders(std::vector<std::string> names);
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;
  // Waits for the clip being made, if any, and drops the rest of the queue.
  ~ClipBank();

  int size() const { return size_; }
  // The index of the clip called `name`, else -1.
  int find(std::string_view name) const;

  // ---- game thread
  // Asks for the clip to be made, ahead of any warming up. Cheap once asked: a flag test.
  void request(int index);
  // Asks for every clip not asked for yet, in table order, behind what is wanted now: warming
  // up while the game is idle.
  void requestAll();
  // Hands a finished clip in (the worker, or a test). The first fill of a clip wins.
  void fill(int index, std::vector<float> samples);

  // ---- any thread
  // The clip's samples once made, else null. Never blocks.
  const std::vector<float>* samples(int index) const;
  bool ready(int index) const { return samples(index) != nullptr; }
  // Clips made by synthesis so far, and whether the worker ever started.
  int synthesised() const { return synthesised_.load(std::memory_order_acquire); }
  bool workerStarted() const { return workerStarted_.load(std::memory_order_acquire); }
  // Tests: blocks until the clip is ready or the time is up. True when ready.
  bool waitReady(int index, double seconds) const;

 private:
  struct Slot {
    std::vector<float> samples;
    // 0: not asked for; 1: queued to warm up; 2: queued as wanted. Game thread only.
    int asked = 0;
    std::atomic<bool> ready{false};
    std::atomic<bool> filling{false};
  };

  explicit ClipBank(int size);
  void enqueue(int index, bool wanted);
  void work();

  int size_ = 0;
  std::unique_ptr<Slot[]> slots_;
  std::vector<ClipRecipe> recipes_;  // empty: nothing to synthesise
  std::vector<std::string> names_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<int> wanted_;  // played already: made first
  std::deque<int> warm_;
  bool quit_ = false;
  std::atomic<bool> workerStarted_{false};
  std::atomic<int> synthesised_{0};
  std::thread worker_;
};

}  // namespace cp::audio
