/*
 * Turns clip recipes into sample buffers on one worker and publishes each through its slot's ready
 * flag. A request passes through one of two queues to the worker, which renders the clip and hands
 * it to the same fill step that ready-made clips use. The mutex guards the queues and the quit
 * flag; names, recipes and the slot array stay fixed once the bank is built, so they are read
 * without it.
 */
#include "window/audio/ClipBank.h"

#include <chrono>

#include "platform/audio/ClipSynth.h"

namespace cp::audio {

// The slots hold atomics, which cannot be moved, so the array is allocated once at its final size.
ClipBank::ClipBank(int size)
    : size_(size), slots_(std::make_unique<Slot[]>(static_cast<std::size_t>(size))) {}

ClipBank::ClipBank(std::vector<std::vector<float>> clips)
    : ClipBank(static_cast<int>(clips.size())) {
  for (int i = 0; i < size_; ++i) fill(i, std::move(clips[static_cast<std::size_t>(i)]));
}

// Names keep the recipes' order: the index find() returns also picks the slot and the recipe.
ClipBank::ClipBank(std::vector<ClipRecipe> recipes) : ClipBank(static_cast<int>(recipes.size())) {
  recipes_ = std::move(recipes);
  names_.reserve(recipes_.size());
  for (const ClipRecipe& r : recipes_) names_.push_back(r.name);
}

std::unique_ptr<ClipBank> ClipBank::placeholders(std::vector<std::string> names) {
  auto bank = std::unique_ptr<ClipBank>(new ClipBank(static_cast<int>(names.size())));
  bank->names_ = std::move(names);
  return bank;
}

ClipBank::~ClipBank() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wanted_.clear();
    warm_.clear();
  }
  changed_.notify_all();
  // The worker uses the slots and recipes, so it must end before they are destroyed.
  if (worker_.joinable()) worker_.join();
}

int ClipBank::find(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void ClipBank::request(int index) { enqueue(index, true); }

void ClipBank::requestAll() {
  for (int i = 0; i < size_; ++i) enqueue(i, false);
}

void ClipBank::enqueue(int index, bool wanted) {
  if (index < 0 || index >= size_) return;
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  const int level = wanted ? 2 : 1;
  // A clip queued to warm up (1) passes once more when wanted (2); after that, further requests
  // stop here.
  if (slot.asked >= level) return;
  slot.asked = level;
  // Nothing to make it from (given whole, or a placeholder): it is there already or a test
  // fills it.
  if (recipes_.empty() || slot.ready.load(std::memory_order_acquire)) return;
  {
    // A clip already waiting to warm up is queued again ahead; the worker skips the copy.
    std::lock_guard lock(mutex_);
    (wanted ? wanted_ : warm_).push_back(index);
  }
  if (!workerStarted_.load(std::memory_order_relaxed)) {
    workerStarted_.store(true, std::memory_order_release);
    worker_ = std::thread([this] { work(); });
  }
  changed_.notify_all();
}

void ClipBank::fill(int index, std::vector<float> samples) {
  if (index < 0 || index >= size_) return;
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  // Only the first caller gets false back. A later one leaves before touching samples that may
  // already be being read.
  if (slot.filling.exchange(true, std::memory_order_acq_rel)) return;
  slot.samples = std::move(samples);
  // Release: whoever sees ready sees the samples whole.
  slot.ready.store(true, std::memory_order_release);
  { std::lock_guard lock(mutex_); }
  // Taking the mutex after setting ready means a waiter has either seen the flag or is already
  // asleep, so this wake-up is not lost.
  changed_.notify_all();
}

const std::vector<float>* ClipBank::samples(int index) const {
  if (index < 0 || index >= size_) return nullptr;
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  return slot.ready.load(std::memory_order_acquire) ? &slot.samples : nullptr;
}

bool ClipBank::waitReady(int index, double seconds) const {
  std::unique_lock lock(mutex_);
  // An index out of range is never ready, so it waits out the full time and returns false.
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return ready(index); });
}

void ClipBank::work() {
  for (;;) {
    int index = -1;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return quit_ || !wanted_.empty() || !warm_.empty(); });
      if (quit_) return;
      // Chosen anew for each clip, so a wanted one waits at most for the clip being rendered.
      std::deque<int>& next = wanted_.empty() ? warm_ : wanted_;
      index = next.front();
      next.pop_front();
    }
    if (ready(index)) continue;
    // Rendered with the mutex released, so a request can still be queued meanwhile.
    std::vector<float> made = ClipSynth::render(recipes_[static_cast<std::size_t>(index)]);
    synthesised_.fetch_add(1, std::memory_order_acq_rel);
    fill(index, std::move(made));
  }
}

}  // namespace cp::audio
