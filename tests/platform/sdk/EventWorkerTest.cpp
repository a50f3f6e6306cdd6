/*
 * Drives EventWorker from the test thread while its tasks run on another thread, and checks order,
 * timing and shutdown. With the manual clock a test posts tasks, moves time with advance() and
 * calls flush() before it reads results, so due times need no real waiting. Record carries results
 * between the threads, Gate holds a task at a known point, and eventually() waits for changes that
 * flush() does not cover.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/EventWorker.h"

namespace cp::sdk {
namespace {

using Clock = EventWorker::Clock;
// Upper limit on real waiting. A passing run goes on as soon as its condition holds; a hang
// becomes a failed check after ten seconds.
constexpr auto kPatience = std::chrono::seconds(10);

// A list the worker appends to and the test reads after flush().
class Record {
 public:
  void add(int value) {
    std::lock_guard lock(mutex_);
    values_.push_back(value);
  }
  // Returns a copy made under the lock, so the caller can compare it while tasks go on adding.
  std::vector<int> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> values_;
};

// A gate a task waits at until the test opens it.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  // The predicate is tested before sleeping, so an open() that came earlier is not missed. Returns
  // false if the gate is still shut after kPatience.
  bool waitOpen() {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, kPatience, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

template <class Pred>
bool eventually(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(EventWorker, RunsDueTasksByDueTimeThenPostingOrder) {
  // Declared before the worker, so it is destroyed after it and the references held by tasks
  // outlive the worker.
  Record record;
  EventWorker worker(Clock::manual);
  worker.post(0.2, [&] { record.add(1); });
  worker.post(0.1, [&] { record.add(2); });
  worker.post(0.1, [&] { record.add(3); });
  worker.post(0.0, [&] { record.add(4); });

  worker.flush();
  EXPECT_EQ(record.values(), (std::vector<int>{4}));
  worker.advance(0.15);
  worker.flush();
  EXPECT_EQ(record.values(), (std::vector<int>{4, 2, 3}));
  worker.advance(0.05);
  worker.flush();
  EXPECT_EQ(record.values(), (std::vector<int>{4, 2, 3, 1}));
}

// An infinite delay stays pending even after a step of a million seconds, and the four bad steps
// leave the time at 0.5.
TEST(EventWorker, ManualClockIgnoresBadSteps) {
  std::atomic<bool> ran{false};
  EventWorker worker(Clock::manual);
  worker.post(std::numeric_limits<double>::infinity(), [&] { ran = true; });
  worker.advance(0.5);
  for (double bad : {-1.0, 0.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    worker.advance(bad);
  }
  EXPECT_DOUBLE_EQ(worker.now(), 0.5);
  worker.advance(1e6);
  worker.flush();
  EXPECT_FALSE(ran);
}

TEST(EventWorker, FlushWaitsForTasksPostedByDueTasksForTheSameMoment) {
  Record record;
  EventWorker worker(Clock::manual);
  worker.post(0.0, [&] {
    record.add(1);
    worker.post(0.0, [&] { record.add(2); });
    // Due a second later, so flush() returns without it and 3 is missing from the record.
    worker.post(1.0, [&] { record.add(3); });
  });
  worker.flush();
  EXPECT_EQ(record.values(), (std::vector<int>{1, 2}));
}

TEST(EventWorker, TasksRunOnTheWorkerThreadAndFlushThereDoesNotBlock) {
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> onWorker{false};
  std::atomic<bool> flushed{false};
  EventWorker worker(Clock::manual);
  worker.post(0.0, [&] {
    onWorker = worker.onWorkerThread() && std::this_thread::get_id() != caller;
    // A flush from inside a task would wait for that same task, so here it has to return at once.
    worker.flush();
    flushed = true;
  });
  worker.flush();
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(flushed);
  EXPECT_FALSE(worker.onWorkerThread());
}

TEST(EventWorker, WallClockDeliversWithoutAdvance) {
  std::atomic<bool> ran{false};
  EventWorker worker(Clock::wall);
  worker.post(0.01, [&] { ran = true; });
  EXPECT_TRUE(eventually([&] { return ran.load(); }));
}

TEST(EventWorker, StopWaitsForTheRunningTaskAndDropsTheRest) {
  Gate started;
  Gate release;
  Record record;
  EventWorker worker(Clock::manual);
  worker.post(0.0, [&] {
    started.open();
    release.waitOpen();
    record.add(1);
  });
  worker.post(0.0, [&] { record.add(2); });
  // The first task must be running before stop() is called, otherwise it could be dropped along
  // with the second.
  ASSERT_TRUE(started.waitOpen());

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    worker.stop();
    stopped = true;
  });
  // stopping() turns true while stop() is still blocked, which lets the test look at the state in
  // between.
  ASSERT_TRUE(eventually([&] { return worker.stopping(); }));
  EXPECT_FALSE(stopped);  // still waiting for the running task
  release.open();
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(record.values(), (std::vector<int>{1}));

  // After stop() a posted task is dropped, and flush() still returns.
  worker.post(0.0, [&] { record.add(3); });
  worker.flush();
  EXPECT_EQ(record.values(), (std::vector<int>{1}));
}

TEST(EventWorker, StopFromItsOwnTaskEndsTheThreadWithoutDeadlock) {
  Record record;
  auto worker = std::make_unique<EventWorker>(Clock::manual);
  worker->post(0.0, [&] {
    worker->stop();
    record.add(1);
  });
  worker->post(0.0, [&] { record.add(2); });
  ASSERT_TRUE(eventually([&] { return worker->stopping(); }));
  worker->flush();
  // On its own thread stop() returns before the task has ended, so the 1 may arrive later than
  // stopping(). Waiting for it also ensures that the task is done with the unique_ptr before
  // reset() clears it.
  ASSERT_TRUE(eventually([&] { return !record.values().empty(); }));
  worker.reset();
  EXPECT_EQ(record.values(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace cp::sdk
