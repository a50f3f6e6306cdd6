#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynth.h"
#include "window/audio/ClipBank.h"

namespace cp::audio {
namespace {

constexpr double kPatience = 20.0;  // seconds; generous for a sanitizer build on a busy machine

TEST(ClipBank, ABankNobodyAsksMakesNothingAndStartsNoThread) {
  ClipBank bank(ClipRecipe::table());
  EXPECT_GT(bank.size(), 10);
  EXPECT_GE(bank.find("MenuMusic"), 0);
  EXPECT_EQ(bank.find("no-such-clip"), -1);
  for (int i = 0; i < bank.size(); ++i) EXPECT_FALSE(bank.ready(i)) << i;
  EXPECT_EQ(bank.synthesised(), 0);
  EXPECT_FALSE(bank.workerStarted());
}

TEST(ClipBank, ARequestMakesThatClipOnceAsTheSynthWould) {
  const std::vector<ClipRecipe> table = ClipRecipe::table();
  ClipBank bank(table);
  const int shot = bank.find("shot-pistol");
  ASSERT_GE(shot, 0);
  bank.request(shot);
  bank.request(shot);
  EXPECT_TRUE(bank.workerStarted());
  ASSERT_TRUE(bank.waitReady(shot, kPatience));
  EXPECT_EQ(*bank.samples(shot), ClipSynth::render(table[static_cast<std::size_t>(shot)]));
  EXPECT_EQ(bank.synthesised(), 1);
  EXPECT_FALSE(bank.ready(bank.find("explosion"))) << "only what was asked for";
  // Out-of-range requests and looks are ignored, not crashes.
  bank.request(-1);
  bank.request(bank.size());
  EXPECT_EQ(bank.samples(bank.size()), nullptr);
}

TEST(ClipBank, AClipPlayedNowIsMadeAheadOfTheWarmUp) {
  ClipBank bank(ClipRecipe::table());
  bank.requestAll();
  const int last = bank.size() - 1;
  bank.request(last);
  ASSERT_TRUE(bank.waitReady(last, kPatience));
  // In table order it would come last; asked for now, it jumps the queue (the worker may have
  // raced through a few small clips while the warm-up was being queued).
  EXPECT_LT(bank.synthesised(), bank.size());
}

TEST(ClipBank, RequestAllMakesTheRestWhileAReaderPollsWithoutWaiting) {
  ClipBank bank(ClipRecipe::table());
  // The audio callback's side: polls every clip as the worker finishes them, and sums what it
  // reads. Under the thread sanitizer this checks that the samples are handed over whole.
  std::atomic<int> seenAll{0};
  std::thread reader([&] {
    const auto give = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (std::chrono::steady_clock::now() < give) {
      int ready = 0;
      for (int i = 0; i < bank.size(); ++i) {
        const std::vector<float>* s = bank.samples(i);
        if (!s) continue;
        float peak = 0.f;
        for (float x : *s) peak = std::max(peak, std::abs(x));
        if (peak > 0.f) ++ready;
      }
      if (ready == bank.size()) {
        seenAll.store(ready);
        return;
      }
    }
  });
  bank.request(bank.find("hit"));
  bank.requestAll();
  reader.join();
  EXPECT_EQ(seenAll.load(), bank.size()) << "every clip reached the reader, none silent";
  EXPECT_EQ(bank.synthesised(), bank.size()) << "each clip made once";
}

}  // namespace
}  // namespace cp::audio
