#include "platform/sdk/EventWorker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace cp::sdk {

namespace {
constexpr double kNeverSeconds = 1e9;
}  // namespace

struct EventWorker::State {
  using SteadyClock = std::chrono::steady_clock;
  // Due time, then posting order: equal due times keep the order they were posted in.
  using Key = std::pair<double, std::uint64_t>;

  explicit State(Clock c) : clock(c), start(SteadyClock::now()) {}

  double nowLocked() const {
    if (clock == Clock::manual) return manualNow;
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  SteadyClock::time_point wallTime(double seconds) const {
    return start + std::chrono::duration_cast<SteadyClock::duration>(
                       std::chrono::duration<double>(seconds));
  }
  bool dueNothingBy(double t) const { return queue.empty() || queue.begin()->first.first > t; }

  const Clock clock;
  const SteadyClock::time_point start;
  mutable std::mutex mutex;
  std::condition_variable work;  // something was posted, the clock moved, or stop
  std::condition_variable idle;  // a task finished or the thread went to sleep
  std::map<Key, Task> queue;
  std::uint64_t nextSequence = 0;
  double manualNow = 0.0;
  bool stopped = false;
  bool running = false;  // a task is executing right now
  std::thread::id worker;
};

EventWorker::EventWorker(Clock clock) : state_(std::make_shared<State>(clock)) {
  // The id is set before the thread can run a task, so onWorkerThread() is right from the start.
  std::lock_guard threadLock(threadMutex_);
  std::lock_guard lock(state_->mutex);
  thread_ = std::thread([state = state_] { run(state); });
  state_->worker = thread_.get_id();
}

EventWorker::~EventWorker() { stop(); }

void EventWorker::run(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  while (!state->stopped) {
    if (!state->queue.empty()) {
      const auto first = state->queue.begin();
      const double due = first->first.first;
      if (due <= state->nowLocked()) {
        Task task = std::move(first->second);
        state->queue.erase(first);
        state->running = true;
        lock.unlock();
        task();
        // Whatever the task captured is released here, outside the lock: it may own ads whose
        // destructors call back into the network.
        task = nullptr;
        lock.lock();
        state->running = false;
        state->idle.notify_all();
        continue;
      }
      if (state->clock == Clock::wall) {
        state->idle.notify_all();
        state->work.wait_until(lock, state->wallTime(due));
        continue;
      }
    }
    state->idle.notify_all();
    state->work.wait(lock);
  }
}

void EventWorker::post(double delaySeconds, Task task) {
  if (!task) return;
  if (!(delaySeconds > 0.0)) delaySeconds = 0.0;  // also catches NaN
  // Far enough to mean never, near enough that the wall clock's deadline cannot overflow.
  delaySeconds = std::min(delaySeconds, kNeverSeconds);
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;
    const State::Key key{state_->nowLocked() + delaySeconds, state_->nextSequence++};
    state_->queue.emplace(key, std::move(task));
  }
  state_->work.notify_one();
}

void EventWorker::advance(double seconds) {
  if (state_->clock != Clock::manual || !std::isfinite(seconds) || seconds <= 0.0) return;
  bool due = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->manualNow += seconds;
    due = !state_->dueNothingBy(state_->manualNow);
  }
  // The owner moves the clock every frame; the thread is woken only when that makes a task due.
  if (due) state_->work.notify_one();
}

double EventWorker::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->nowLocked();
}

EventWorker::Clock EventWorker::clock() const { return state_->clock; }

void EventWorker::flush() {
  if (onWorkerThread()) return;
  std::unique_lock lock(state_->mutex);
  const double target = state_->nowLocked();
  state_->idle.wait(
      lock, [&] { return state_->stopped || (!state_->running && state_->dueNothingBy(target)); });
}

void EventWorker::stop() {
  std::map<State::Key, Task> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    dropped.swap(state_->queue);
  }
  state_->work.notify_all();
  state_->idle.notify_all();
  dropped.clear();
  // Taken out under its own lock so a stop from a task and one from the owner never both join.
  std::thread thread;
  {
    std::lock_guard lock(threadMutex_);
    thread.swap(thread_);
  }
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
  } else {
    thread.join();
  }
}

bool EventWorker::stopping() const {
  std::lock_guard lock(state_->mutex);
  return state_->stopped;
}

bool EventWorker::onWorkerThread() const {
  std::lock_guard lock(state_->mutex);
  return state_->worker == std::this_thread::get_id();
}

}  // namespace cp::sdk
