#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// A child process that writes to the save and, after each write has returned, tells the parent
// its number through a pipe; the parent reads those and kills the child with SIGKILL.
class AckingChild {
 public:
  // Runs `body(*this)` in the child, which ends there.
  template <class Body>
  explicit AckingChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    if (pid_ == 0) {
      close(fds[0]);
      fd_ = fds[1];
      body(*this);
      _exit(0);
    }
    close(fds[1]);
    fd_ = fds[0];
  }
  AckingChild(const AckingChild&) = delete;
  AckingChild& operator=(const AckingChild&) = delete;
  ~AckingChild() {
    if (fd_ >= 0) close(fd_);
  }

  bool started() const { return pid_ > 0; }
  // In the child: write `i` returned.
  void ack(int i) {
    if (write(fd_, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  // In the parent: the next acknowledgement; false once the pipe has no more.
  bool next(int& value) { return read(fd_, &value, sizeof value) == sizeof value; }
  // Kills and reaps the child; its wait status.
  int killNow() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

// A child writes a stream of values and tells the parent through a pipe after each write has
// returned; the parent kills it with SIGKILL partway. Whatever the child was told was written
// must be there on reopening, whether the kill hit a write or a checkpoint.
class KilledWriter : public ::testing::TestWithParam<int> {};

TEST_P(KilledWriter, ReopeningShowsEveryAcknowledgedWrite) {
  const int killAfter = GetParam();
  test::TempDir dir;
  AckingChild child([&dir](AckingChild& c) {
    alarm(120);  // never outlive a parent that failed to kill us
    Log log;
    SettingsStore store(dir.path(), log);
    if (!store.persistent()) _exit(3);
    for (int i = 0; i < 10'000'000; ++i) {
      store.setInt("Seq" + std::to_string(i), i);
      store.setFloat("Latest", static_cast<float>(i));
      c.ack(i);
    }
  });
  ASSERT_TRUE(child.started());
  int last = -1;
  int acked = 0;
  int value = 0;
  while (acked < killAfter && child.next(value)) {
    last = value;
    ++acked;
  }
  const int status = child.killNow();
  // Acknowledgements still in the pipe were sent after their write returned: they count too.
  while (child.next(value)) last = value;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
  ASSERT_GE(last, killAfter - 1);

  Log log;
  SettingsStore store(dir.path(), log);
  ASSERT_TRUE(store.persistent());
  int missing = 0;
  for (int i = 0; i <= last; ++i) {
    if (store.getInt("Seq" + std::to_string(i), -1) != i) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << last + 1 << " acknowledged writes";
  EXPECT_GE(store.getFloat("Latest", -1.f), static_cast<float>(last));
  EXPECT_EQ(log.size(), 0u) << log.lines().front();
}

// Past a few hundred writes the checkpoint thread is at work, so later kills can land in it.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriter, ::testing::Values(1, 37, 700, 2600, 6000));

// Many kills at varied moments on one save that lives through them all: while it opens (creating
// or checking the file), mid-burst, and deep into long runs where checkpoints are at work. The
// values only grow, so every key must read at least what was last acknowledged for it.
// COVERPOINT_SOAK_KILLS raises the count (scripts/soak).
TEST(KillCampaign, NoAcknowledgedWriteIsLostAcrossVariedKills) {
  constexpr int kKeys = 256;
  int kills = 200;
  if (const char* soak = std::getenv("COVERPOINT_SOAK_KILLS"))
    kills = std::max(kills, std::atoi(soak));
  test::TempDir dir;
  std::mt19937 random(20261224);
  std::vector<int> acked(kKeys, -1);  // the last value acknowledged for each key
  int next = 0;
  int killedWhileOpening = 0;
  int lost = 0;
  for (int k = 0; k < kills; ++k) {
    // A tenth of the kills come before the first write returns, a tenth after thousands.
    const int pick = static_cast<int>(random() % 10);
    const int killAfter = pick == 0   ? 0
                          : pick == 1 ? 1500 + static_cast<int>(random() % 3000)
                                      : 1 + static_cast<int>(random() % 300);
    const auto delay = std::chrono::microseconds(random() % 4000);
    AckingChild child([&dir, next](AckingChild& c) {
      alarm(60);
      Log log;
      SettingsStore store(dir.path(), log);
      if (!store.persistent()) _exit(3);
      for (int i = next;; ++i) {
        if (!store.setInt("Seq" + std::to_string(i % kKeys), i)) _exit(5);
        c.ack(i);
      }
    });
    ASSERT_TRUE(child.started());
    int value = 0;
    int got = 0;
    if (killAfter == 0) {
      std::this_thread::sleep_for(delay);
    } else {
      while (got < killAfter && child.next(value)) {
        acked[static_cast<std::size_t>(value % kKeys)] = value;
        ++got;
      }
    }
    const int status = child.killNow();
    while (child.next(value)) {
      acked[static_cast<std::size_t>(value % kKeys)] = value;
      ++got;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill " << k << ": wait status " << status;
    killedWhileOpening += got == 0;

    Log log;
    SettingsStore store(dir.path(), log);
    ASSERT_TRUE(store.persistent()) << "kill " << k;
    int highest = next - 1;
    for (int key = 0; key < kKeys; ++key) {
      const int stored = store.getInt("Seq" + std::to_string(key), -1);
      if (stored < acked[static_cast<std::size_t>(key)]) ++lost;
      highest = std::max(highest, stored);
    }
    ASSERT_EQ(log.size(), 0u) << "kill " << k << ": " << log.lines().front();
    next = highest + 1;
  }
  EXPECT_EQ(lost, 0) << "over " << kills << " kills";
  EXPECT_GT(killedWhileOpening, 0);
  std::printf(
      "KillCampaign: %d kills, %d before the first acknowledged write, %d writes, %d lost\n", kills,
      killedWhileOpening, next, lost);
}

}  // namespace
}  // namespace cp
