#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// A child writes a stream of values and tells the parent through a pipe after each write has
// returned; the parent kills it with SIGKILL partway. Whatever the child was told was written
// must be there on reopening, whether the kill hit a write or a checkpoint.
class KilledWriter : public ::testing::TestWithParam<int> {};

TEST_P(KilledWriter, ReopeningShowsEveryAcknowledgedWrite) {
  const int killAfter = GetParam();
  test::TempDir dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    alarm(120);  // never outlive a parent that failed to kill us
    Log log;
    SettingsStore store(dir.path(), log);
    if (!store.persistent()) _exit(3);
    for (int i = 0; i < 10'000'000; ++i) {
      store.setInt("Seq" + std::to_string(i), i);
      store.setFloat("Latest", static_cast<float>(i));
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
  }
  close(fds[1]);
  int last = -1;
  int acked = 0;
  int value = 0;
  while (acked < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
    last = value;
    ++acked;
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Acknowledgements still in the pipe were sent after their write returned: they count too.
  while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
  close(fds[0]);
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

}  // namespace
}  // namespace cp
