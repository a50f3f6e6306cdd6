/*
 * Drives the ad network through its public calls and checks the states, counters, log lines and
 * handler calls that come out. Most tests run on a manual clock: a load is settled only after
 * advance() has moved time far enough and flush() has let the worker thread deliver what fell due,
 * hence the repeated pattern of load, step, expect. Handlers run on that worker, so whatever they
 * record is guarded by a mutex. The later tests build their own network to vary the fill rate,
 * seed, clock or lifetime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/AdsNetwork.h"

namespace cp::sdk {
namespace {

// Half of this taken twice adds back to exactly the same double, so two half steps reach the due
// time with no rounding gap.
constexpr double kLoadSeconds = 0.02;

// What the handlers saw, written on the worker thread and read by the test after flush().
class Calls {
 public:
  // Name and thread id go in under one lock, so index i of both vectors describes the same call.
  void add(std::string what) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  // Returns a copy made under the lock, so the caller can compare it while the worker is free to
  // add more.
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<std::thread::id> threads_;
};

// With a fill rate of 1 a load fails only for its unit id; the seed matters only for rates between
// 0 and 1. The clock and the closing times keep their defaults, which other tests rely on.
AdsOptions testOptions(double fillRate = 1.0, std::uint64_t seed = 7) {
  AdsOptions options;
  options.loadSeconds = kLoadSeconds;
  options.fillRate = fillRate;
  options.seed = seed;
  options.reward = Reward{"gold", 25.0};
  return options;
}

class AdsNetworkTest : public ::testing::Test {
 protected:
  // One step of the owner's frame: the clock moves and what fell due is delivered.
  void step(double seconds) {
    // The order matters: advance() makes events due and flush() waits for their delivery. Without
    // the flush the expectations would race the worker.
    ads.advance(seconds);
    ads.flush();
  }

  // Declared before the network, so they outlive its worker thread.
  Log log;
  Calls calls;
  AdsNetwork ads{log, testOptions()};
};

// Takes one interstitial from none to closed and compares its own state with the network's
// snapshot at each stage. The two use different words: a shown ad reads "showing" in the snapshot
// and a closed one reads "none".
TEST_F(AdsNetworkTest, InterstitialLoadsShowsAndNotifiesWhenClosed) {
  auto ad = ads.createInterstitial("unit/interstitial");
  // Added before the load handler, yet "loaded" must be recorded first: the record follows the
  // events, not the order of registration.
  ad->addClosedHandler([&] { calls.add("closed"); });
  ad->addLoadHandler([&](bool loaded) { calls.add(loaded ? "loaded" : "failed"); });
  EXPECT_EQ(ad->state(), AdState::none);

  ad->load(AdsNetwork::defaultRequest());
  EXPECT_EQ(ad->state(), AdState::loading);
  EXPECT_EQ(ads.snapshot().interstitial, "loading");
  // At 0.01 of 0.02 seconds the load is still pending; the second half lands exactly on the due
  // time, which already counts as due.
  step(kLoadSeconds / 2);
  EXPECT_EQ(ad->state(), AdState::loading);
  step(kLoadSeconds / 2);
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(ads.snapshot().interstitial, "loaded");
  EXPECT_EQ(calls.names(), (std::vector<std::string>{"loaded"}));

  ad->show();
  EXPECT_EQ(ad->state(), AdState::shown);
  // isLoaded() means ready to show, not that a load once succeeded, so it turns false as soon as
  // the ad is up.
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_TRUE(ads.fullScreenAdShown());
  EXPECT_EQ(ads.snapshot().interstitial, "showing");
  EXPECT_EQ(ads.counters().interstitialShows, 1u);
  step(10.0);  // stays up until the viewer closes it
  EXPECT_EQ(ad->state(), AdState::shown);

  EXPECT_TRUE(ads.closeShownAd());
  // The closed handler runs on the worker, so its record can be read only after this flush.
  ads.flush();
  EXPECT_EQ(ad->state(), AdState::closed);
  EXPECT_FALSE(ads.fullScreenAdShown());
  EXPECT_EQ(ads.snapshot().interstitial, "none");
  EXPECT_EQ(calls.names(), (std::vector<std::string>{"loaded", "closed"}));
  for (const auto id : calls.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

// A show() that comes too early is dropped, not remembered: when the load fills, the ad stays at
// loaded and the show counter stays at 0. The same is checked for the rewarded video.
TEST_F(AdsNetworkTest, ShowWhileLoadingDoesNothingAndIsNotQueued) {
  auto ad = ads.createInterstitial("unit/interstitial");
  ad->load(AdsNetwork::defaultRequest());
  ad->show();
  EXPECT_EQ(ad->state(), AdState::loading);
  step(kLoadSeconds);
  EXPECT_EQ(ad->state(), AdState::loaded);
  EXPECT_FALSE(ads.fullScreenAdShown());
  EXPECT_EQ(ads.counters().interstitialShows, 0u);

  auto video = ads.rewardedVideo();
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  video->show();
  step(kLoadSeconds);
  EXPECT_EQ(video->state(), AdState::loaded);
  EXPECT_EQ(ads.counters().rewardedShows, 0u);
}

// Runs two full viewings on the same video object. Each must yield one "rewarded" and then one
// "closed", so a reward paid twice or carried over into the next viewing would show up in the list
// of names.
TEST_F(AdsNetworkTest, RewardedVideoPaysOncePerViewingAndClosesOnTheWorkerThread) {
  auto video = ads.rewardedVideo();
  EXPECT_EQ(ads.rewardedVideo(), video);  // one per network
  std::vector<Reward> rewards;
  std::mutex rewardsMutex;
  video->addRewardedHandler([&](const Reward& reward) {
    {
      // The inner block releases this lock before calls.add() takes its own, so the two mutexes
      // are never held together.
      std::lock_guard lock(rewardsMutex);
      rewards.push_back(reward);
    }
    calls.add("rewarded");
  });
  video->addClosedHandler([&] { calls.add("closed"); });

  for (int viewing = 1; viewing <= 2; ++viewing) {
    SCOPED_TRACE(viewing);
    // A closed video accepts a new load, which is how the single object serves the second viewing.
    video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
    EXPECT_EQ(ads.snapshot().rewarded, "loading");
    EXPECT_FALSE(ads.completeRewardedVideo());  // not up yet
    step(kLoadSeconds);
    ASSERT_TRUE(video->isLoaded());
    video->show();
    EXPECT_EQ(ads.snapshot().rewarded, "showing");
    EXPECT_TRUE(ads.completeRewardedVideo());
    // The second completion within one viewing is refused, and its false return goes with there
    // being no second reward in the list.
    EXPECT_FALSE(ads.completeRewardedVideo());
    ads.flush();
    EXPECT_EQ(video->state(), AdState::shown);  // earning does not close it
    EXPECT_TRUE(ads.closeShownAd());
    ads.flush();
    EXPECT_EQ(ads.snapshot().rewarded, "none");
  }
  EXPECT_EQ(calls.names(), (std::vector<std::string>{"rewarded", "closed", "rewarded", "closed"}));
  for (const auto id : calls.threads()) EXPECT_NE(id, std::this_thread::get_id());
  std::lock_guard lock(rewardsMutex);
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0].type, "gold");
  EXPECT_DOUBLE_EQ(rewards[0].amount, 25.0);
  EXPECT_EQ(video->unitId(), "unit/rewarded");
  EXPECT_EQ(ads.counters().rewardedShows, 2u);
}

TEST_F(AdsNetworkTest, ClosingOrCompletingWithNothingUpDoesNothing) {
  auto ad = ads.createInterstitial("unit/interstitial");
  ad->addClosedHandler([&] { calls.add("closed"); });
  EXPECT_FALSE(ads.closeShownAd());
  EXPECT_FALSE(ads.completeRewardedVideo());

  ad->load(AdsNetwork::defaultRequest());
  step(kLoadSeconds);
  EXPECT_FALSE(ads.closeShownAd());  // loaded is not up
  ad->show();
  EXPECT_FALSE(ads.completeRewardedVideo());  // an interstitial pays nothing
  EXPECT_TRUE(ads.closeShownAd());
  // The ad was closed on the line before, so this finds nothing up; the single "closed" below
  // confirms that the handler was not run again.
  EXPECT_FALSE(ads.closeShownAd());
  ads.flush();
  EXPECT_EQ(calls.names(), (std::vector<std::string>{"closed"}));
}

// All four loads fall due in the same step, so every ad is ready before the shows begin and a
// refused show can only be due to what is already on screen.
TEST_F(AdsNetworkTest, OneFullScreenAdAtATimeAndShowsCountOnlyWhatReachesTheScreen) {
  auto banner = ads.createBanner("unit/banner", AdSize::smartBanner, AdPosition::top);
  auto first = ads.createInterstitial("unit/a");
  auto second = ads.createInterstitial("unit/b");
  auto video = ads.rewardedVideo();
  banner->load(AdsNetwork::defaultRequest());
  first->load(AdsNetwork::defaultRequest());
  second->load(AdsNetwork::defaultRequest());
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  step(kLoadSeconds);

  // Of these three shows the first and the last count, since a hide lies between them; the repeat
  // while already up does not. That gives the 2 expected below.
  banner->show();
  banner->show();  // already up
  banner->hide();
  banner->show();
  first->show();
  second->show();  // first still covers the screen
  video->show();
  EXPECT_EQ(second->state(), AdState::loaded);
  EXPECT_EQ(video->state(), AdState::loaded);
  // No flush follows before the video's show, so the screen has to be free as soon as this
  // returns. The video's earlier refused show is not counted, which leaves rewardedShows at 1.
  ads.closeShownAd();
  video->show();

  const AdCounters counters = ads.counters();
  EXPECT_EQ(counters.bannerShows, 2u);
  EXPECT_EQ(counters.interstitialShows, 1u);
  EXPECT_EQ(counters.rewardedShows, 1u);
  EXPECT_EQ(counters.loadsFilled, 4u);
}

TEST_F(AdsNetworkTest, TheShownAdTellsItsViewerWhatItIsHowLongItHasRunAndWhenItMayClose) {
  auto ad = ads.createInterstitial("unit/interstitial");
  auto video = ads.rewardedVideo();
  ad->load(AdsNetwork::defaultRequest());
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  step(kLoadSeconds);
  EXPECT_FALSE(ads.shownAd());

  // The fixture's options leave the closing times alone, so a default-constructed set holds the
  // same values as the network under test.
  const AdsOptions timing;
  ad->show();
  // This is a value taken at the moment of the call, so it has to be fetched again after each step
  // to see time move.
  std::optional<ShownAd> up = ads.shownAd();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, ShownAd::Kind::interstitial);
  EXPECT_FALSE(up->closable());
  // Stops half a second short of the limit, where the ad may not be closed yet and 0.5 seconds
  // remain; the next half second opens it for closing. The small tolerance absorbs the rounding of
  // the subtraction.
  step(timing.interstitialCloseSeconds - 0.5);
  EXPECT_FALSE(ads.shownAd()->closable());
  EXPECT_NEAR(ads.shownAd()->secondsLeft(), 0.5, 1e-9);
  step(0.5);
  EXPECT_TRUE(ads.shownAd()->closable());
  ads.closeShownAd();
  EXPECT_FALSE(ads.shownAd());

  // A video's clock starts at its own show, not the interstitial's.
  ads.setVideoSeconds(12.0);
  video->show();
  up = ads.shownAd();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, ShownAd::Kind::rewardedVideo);
  EXPECT_DOUBLE_EQ(up->seconds, 0.0);
  EXPECT_DOUBLE_EQ(up->videoSeconds, 12.0);
  // A video has two thresholds: after the skip time it may be closed although its 12 seconds are
  // not over, and the remaining 12 minus the skip time then brings it to its end.
  step(timing.videoSkipSeconds);
  up = ads.shownAd();
  EXPECT_TRUE(up->closable());  // a skip, unpaid
  EXPECT_FALSE(up->videoEnded());
  EXPECT_FALSE(up->rewardEarned);
  step(12.0 - timing.videoSkipSeconds);
  up = ads.shownAd();
  EXPECT_TRUE(up->videoEnded());
  EXPECT_DOUBLE_EQ(up->secondsLeft(), 0.0);
  ads.completeRewardedVideo();
  EXPECT_TRUE(ads.shownAd()->rewardEarned);
}

// Follows a banner through every state, with calls that must be ignored placed between those that
// count.
TEST_F(AdsNetworkTest, BannerStatesAndSnapshot) {
  EXPECT_EQ(ads.snapshot().banner, "none");
  auto banner = ads.createBanner("unit/banner", AdSize::smartBanner, AdPosition::top);
  EXPECT_EQ(banner->size(), AdSize::smartBanner);
  EXPECT_EQ(banner->position(), AdPosition::top);
  banner->show();  // nothing to show yet
  banner->hide();
  EXPECT_EQ(banner->state(), AdState::none);

  banner->load(AdsNetwork::defaultRequest());
  banner->show();
  EXPECT_EQ(banner->state(), AdState::loading);
  // A loading banner still reads "none" in the snapshot, unlike an interstitial, which reads
  // "loading".
  EXPECT_EQ(ads.snapshot().banner, "none");
  step(kLoadSeconds);
  EXPECT_EQ(banner->state(), AdState::loaded);
  banner->show();
  EXPECT_EQ(ads.snapshot().banner, "shown");
  banner->hide();
  EXPECT_EQ(ads.snapshot().banner, "hidden");
  banner->load(AdsNetwork::defaultRequest());  // a banner with an ad keeps it
  EXPECT_EQ(banner->state(), AdState::hidden);
  banner->show();
  EXPECT_EQ(banner->state(), AdState::shown);

  // Destroyed is final: the show and the load below change nothing, even after a full load period
  // has passed.
  banner->destroy();
  EXPECT_EQ(ads.snapshot().banner, "destroyed");
  banner->show();
  banner->load(AdsNetwork::defaultRequest());
  step(kLoadSeconds);
  EXPECT_EQ(banner->state(), AdState::destroyed);
  // The two are the show after loading and the one after hiding. Shows before the load, during it
  // and after destroy() do not count.
  EXPECT_EQ(ads.counters().bannerShows, 2u);
}

// The pending load ends silently: the handler is not even told false, and the fill that falls due
// must not turn a destroyed banner into a loaded one.
TEST_F(AdsNetworkTest, DestroyWhileLoadingDropsTheLateOutcome) {
  auto banner = ads.createBanner("unit/banner", AdSize::smartBanner, AdPosition::top);
  banner->addLoadHandler([&](bool) { calls.add("load ended"); });
  banner->load(AdsNetwork::defaultRequest());
  banner->destroy();
  step(kLoadSeconds);
  EXPECT_EQ(banner->state(), AdState::destroyed);
  EXPECT_TRUE(calls.names().empty());
}

TEST_F(AdsNetworkTest, AnAdItsOwnerDroppedGetsNoOutcome) {
  auto ad = ads.createInterstitial("unit/interstitial");
  ad->addLoadHandler([&](bool) { calls.add("load ended"); });
  ad->load(AdsNetwork::defaultRequest());
  // Gives up the test's only reference while the load is pending. The due load must then neither
  // call the handler nor count as filled.
  ad.reset();
  step(kLoadSeconds);
  EXPECT_TRUE(calls.names().empty());
  EXPECT_EQ(ads.counters().loadsFilled, 0u);
  EXPECT_EQ(ads.snapshot().interstitial, "none");
}

// The facade's cycle, run straight from the handlers on the worker thread: each close asks for
// a fresh interstitial. Handlers run with no lock held, so calling back in cannot deadlock.
TEST_F(AdsNetworkTest, HandlersMayCallBackIntoTheNetwork) {
  // The worker stores the new ad through request() while the test reads it through currentAd(), so
  // both go through this mutex.
  std::mutex currentMutex;
  std::shared_ptr<InterstitialAd> current;
  // A named std::function lets the closed handler call it again. The handler captures it by
  // reference, so it has to stay alive as long as closes can be delivered.
  std::function<void()> request = [&] {
    auto fresh = ads.createInterstitial("unit/interstitial");
    fresh->addClosedHandler([&] { request(); });
    fresh->load(AdsNetwork::defaultRequest());
    std::lock_guard lock(currentMutex);
    current = fresh;
  };
  auto currentAd = [&] {
    std::lock_guard lock(currentMutex);
    return current;
  };
  request();
  step(kLoadSeconds);
  const auto first = currentAd();
  first->show();
  ads.closeShownAd();
  ads.flush();  // the closed handler ran and requested the next one
  const auto second = currentAd();
  // The test still holds the first ad, so its address cannot have been reused and differing
  // pointers do mean a new ad.
  ASSERT_NE(second, first);
  EXPECT_EQ(second->state(), AdState::loading);
  EXPECT_EQ(ads.snapshot().interstitial, "loading");
  step(kLoadSeconds);
  second->show();
  EXPECT_EQ(ads.snapshot().interstitial, "showing");
  EXPECT_EQ(ads.counters().interstitialShows, 2u);
}

TEST_F(AdsNetworkTest, InitializeCompletesOnTheWorkerThread) {
  EXPECT_FALSE(ads.isInitialized());
  ads.initialize([&] { calls.add("initialised"); });
  // No time has been advanced, so initialisation is due at once and a flush alone delivers it.
  ads.flush();
  EXPECT_TRUE(ads.isInitialized());
  // An assertion rather than an expectation, because the next line indexes the first thread id.
  ASSERT_EQ(calls.names(), (std::vector<std::string>{"initialised"}));
  EXPECT_NE(calls.threads()[0], std::this_thread::get_id());
}

TEST_F(AdsNetworkTest, UnusableUnitIdFailsTheLoadAndIsLogged) {
  // Empty, containing a space, and 200 characters long. The fixture fills every usable request, so
  // these failures can come only from the ids.
  const std::vector<std::string> unusable = {"", "has space", std::string(200, 'x')};
  for (const auto& bad : unusable) {
    SCOPED_TRACE(bad);
    auto ad = ads.createInterstitial(bad);
    ad->load(AdsNetwork::defaultRequest());
    step(kLoadSeconds);
    EXPECT_EQ(ad->state(), AdState::failed);
  }
  EXPECT_TRUE(log.contains("ads: interstitial 'has space' is not a usable unit id"));
  EXPECT_EQ(ads.counters().loadsFailed, 3u);
}

// Outcomes of n interstitial loads, in order, on a fresh network.
std::vector<bool> fillOutcomes(double fillRate, std::uint64_t seed, int n) {
  Log log;
  // A new network for each call restarts the random sequence from the seed, so two calls with
  // equal arguments can be compared.
  AdsNetwork ads(log, testOptions(fillRate, seed));
  // Keeps every ad alive until its outcome is in; an ad without an owner would get none.
  std::vector<std::shared_ptr<InterstitialAd>> made;
  for (int i = 0; i < n; ++i) {
    made.push_back(ads.createInterstitial("unit/interstitial"));
    made.back()->load(AdsNetwork::defaultRequest());
  }
  // All n loads were requested at the same clock time, so one advance makes them all due.
  ads.advance(kLoadSeconds);
  ads.flush();
  std::vector<bool> out;
  for (const auto& ad : made) {
    EXPECT_TRUE(ad->state() == AdState::loaded || ad->state() == AdState::failed);
    out.push_back(ad->isLoaded());
  }
  return out;
}

TEST(AdsFill, RatesZeroAndOneAreAbsolute) {
  struct Case {
    double rate;
    bool expected;
  };
  // Rates outside the range act like the nearest end: -3 never fills and 7 always does.
  for (const Case c : {Case{0.0, false}, Case{1.0, true}, Case{-3.0, false}, Case{7.0, true}}) {
    SCOPED_TRACE(c.rate);
    for (const bool loaded : fillOutcomes(c.rate, 99, 200)) ASSERT_EQ(loaded, c.expected);
  }
}

TEST(AdsFill, TheSameSeedReplaysTheSameOutcomes) {
  const auto a = fillOutcomes(0.5, 1234, 200);
  EXPECT_EQ(a, fillOutcomes(0.5, 1234, 200));
  EXPECT_NE(a, fillOutcomes(0.5, 4321, 200));
  // At a rate of 0.5 about 100 of 200 loads should fill, with a standard deviation near 7, so the
  // bounds lie about four deviations away. The seed is fixed, so the count is the same on each
  // run.
  const auto filled = std::count(a.begin(), a.end(), true);
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST(AdsFill, AFailedLoadLogsAndMayBeRetried) {
  Log log;
  AdsNetwork ads(log, testOptions(0.0));
  auto video = ads.rewardedVideo();
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  ads.advance(kLoadSeconds);
  ads.flush();
  EXPECT_EQ(video->state(), AdState::failed);
  EXPECT_TRUE(log.contains("ads: rewarded video 'unit/rewarded' found no fill"));
  // The new rate applies to the next request on the same video, and its failed state does not
  // block that load.
  ads.setFillRate(1.0);
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  ads.advance(kLoadSeconds);
  ads.flush();
  EXPECT_TRUE(video->isLoaded());
}

TEST(AdsClock, ManualLoadTimeFollowsTheOwnersFrames) {
  Log log;
  AdsNetwork ads(log, AdsOptions{});  // the default: about a second on the owner's clock
  auto ad = ads.createInterstitial("unit/interstitial");
  ad->load(AdsNetwork::defaultRequest());
  int frames = 0;
  // The cap ends the loop if the load never completes, so the test fails on the count instead of
  // hanging.
  while (!ad->isLoaded() && frames < 1000) {
    ads.advance(0.25);
    ads.flush();
    ++frames;
  }
  // Still loading at 0.75 seconds and loaded at 1.0. Steps of 0.25 add up exactly in binary, so
  // the count does not hang on rounding.
  EXPECT_EQ(frames, 4);
}

TEST(AdsClock, WallClockLoadsEndOnTheirOwn) {
  Log log;
  // The mutex, condition variable and flag are declared before the network, so they outlive its
  // worker even if the assertion below returns early.
  std::mutex mutex;
  std::condition_variable cv;
  bool ended = false;
  AdsOptions options = testOptions();
  options.clock = EventWorker::Clock::wall;
  AdsNetwork ads(log, options);
  auto ad = ads.createInterstitial("unit/interstitial");
  ad->addLoadHandler([&](bool) {
    {
      std::lock_guard lock(mutex);
      ended = true;
    }
    cv.notify_all();
  });
  ad->load(AdsNetwork::defaultRequest());
  std::unique_lock lock(mutex);
  // The predicate covers both a load that ended before the wait began and a spurious wake-up. Ten
  // seconds is only a ceiling; the wait returns as soon as the flag is set.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ended; }));
  EXPECT_TRUE(ad->isLoaded());
}

TEST(AdsLifetime, DestructionDropsPendingEventsAndLeavesHeldAdsInert) {
  Log log;
  Calls calls;
  // Held by pointer so that the network can be destroyed while the test keeps its ads.
  auto ads = std::make_unique<AdsNetwork>(log, testOptions());
  auto ad = ads->createInterstitial("unit/interstitial");
  auto video = ads->rewardedVideo();
  ad->addLoadHandler([&](bool) { calls.add("interstitial load"); });
  video->addLoadHandler([&](bool) { calls.add("video load"); });
  video->addClosedHandler([&] { calls.add("video closed"); });
  ad->load(AdsNetwork::defaultRequest());
  video->load(AdsNetwork::defaultRequest(), "unit/rewarded");
  // Half the load time leaves both loads pending when the network goes.
  ads->advance(kLoadSeconds / 2);
  ads.reset();

  EXPECT_TRUE(calls.names().empty());
  // The state freezes where it was: with no network left, show() does nothing and a load with
  // another unit id does not even replace the stored id.
  EXPECT_EQ(ad->state(), AdState::loading);
  ad->show();
  EXPECT_EQ(ad->state(), AdState::loading);
  video->load(AdsNetwork::defaultRequest(), "unit/other");
  EXPECT_EQ(video->unitId(), "unit/rewarded");
  EXPECT_TRUE(calls.names().empty());
}

TEST(AdsLifetime, DestructionWithAnAdUpReleasesIt) {
  Log log;
  auto ads = std::make_unique<AdsNetwork>(log, testOptions());
  std::weak_ptr<InterstitialAd> watch;
  {
    // The inner scope drops the test's own reference after show(), so the weak pointer then tells
    // whether the network holds the ad.
    auto ad = ads->createInterstitial("unit/interstitial");
    watch = ad;
    ad->load(AdsNetwork::defaultRequest());
    ads->advance(kLoadSeconds);
    ads->flush();
    ad->show();
  }
  EXPECT_FALSE(watch.expired());  // the screen holds it while it is up
  ads.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace cp::sdk
