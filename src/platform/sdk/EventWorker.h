#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace cp::sdk {

// A thread with a timed queue: tasks posted with a delay run on it, one at a time, in order of
// due time (ties in order of posting). Time is either the owner's clock, which only moves when
// the owner calls advance() (a headless run at fixed steps stays deterministic), or wall time
// since construction.
class EventWorker {
 public:
  enum class Clock { manual, wall };
  using Task = std::function<void()>;

  explicit EventWorker(Clock clock);
  // Stops and joins; tasks still queued are dropped without running.
  ~EventWorker();
  EventWorker(const EventWorker&) = delete;
  EventWorker& operator=(const EventWorker&) = delete;

  // Queues a task due delaySeconds from now (negative counts as zero, infinity as a billion
  // seconds). Ignored once stopped.
  void post(double delaySeconds, Task task);
  // Moves the manual clock forward; does nothing on the wall clock or for a negative or
  // non-finite step.
  void advance(double seconds);
  double now() const;
  Clock clock() const;

  // Blocks until every task due at the moment of the call has run, including tasks those tasks
  // posted for the same moment. Returns at once on the worker thread itself (it cannot wait for
  // itself) and once stopped.
  void flush();

  // Drops what is queued, waits for a task that is running and ends the thread. Idempotent.
  // Called from one of its own tasks it cannot join: the thread then ends after that task.
  // When two threads stop at once, one of them returns without waiting for the join.
  void stop();
  bool stopping() const;
  bool onWorkerThread() const;

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state);

  // Shared with the thread so a stop from inside a task cannot pull the queue out from under it.
  std::shared_ptr<State> state_;
  std::mutex threadMutex_;
  std::thread thread_;
};

}  // namespace cp::sdk
