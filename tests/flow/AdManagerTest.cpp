/*
 * Checks how the ad facade asks for, shows and replaces ads on a simulated network, and how
 * rewards reach their subscribers. Loads take game time, so the tests step frames and read the
 * network's snapshot and counters between steps. What the network reports reaches the facade's
 * handlers only as frames pass, so a test must call deliver after it completes or closes an ad.
 * The last tests use the reward event alone, with several threads changing its subscribers at once
 * and with repeated or unmatched handlers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FlowTestSupport.h"
#include "monetisation/AdManager.h"
#include "monetisation/AdRewardEvent.h"
#include "platform/sdk/AdsNetwork.h"

namespace cp {
namespace {

// A started facade on a persistent object; loads take flowSettings().adLoadSeconds.
struct AdsFixture {
  // Declared first because members are set up in this order: game is taken from flow, and network
  // from game.
  test::FlowGame flow;
  Game& game = flow.game();
  sdk::AdsNetwork& network = game.service<Platform>().ads();

  explicit AdsFixture(bool start = true) {
    if (start) startFacade();
  }
  void startFacade() {
    // The component alone is not enough; the frame after it lets the facade start and send its
    // first requests.
    flow.engine().createObject("AdManager").addComponent<AdManager>(test::flowSettings());
    flow.frames(1);
  }
  void waitForLoads() {
    // The extra tenth of a second carries the clock past the end of the load, so the result does
    // not hang on rounding.
    flow.seconds(static_cast<float>(test::flowSettings().adLoadSeconds) + 0.1f);
  }
  // The network's thread delivers in the frame's update; the facade handles it a frame later.
  void deliver() { flow.frames(2); }
  sdk::AdsSnapshot snap() const { return network.snapshot(); }
};

TEST(AdManager, StaticOperationsBeforeStartUpDoNothing) {
  AdsFixture f(false);
  AdManager::ShowBannerAd(f.game);
  AdManager::HideBannerAd(f.game);
  AdManager::DestroyBannerAd(f.game);
  AdManager::ShowInterstitialAd(f.game);
  AdManager::ShowRewardedAd(f.game);
  EXPECT_FALSE(AdManager::RewardedAdAvailabilty(f.game));
  const sdk::AdCounters c = f.network.counters();
  EXPECT_EQ(c.bannerShows + c.interstitialShows + c.rewardedShows, 0u);
  // The state "none", unlike "loading", shows that not even a request went out.
  EXPECT_EQ(f.snap().interstitial, "none");
}

TEST(AdManager, StartUpRequestsAllThreeAndTheyLoadWithTheFrames) {
  AdsFixture f;
  EXPECT_EQ(f.snap().interstitial, "loading");
  EXPECT_EQ(f.snap().rewarded, "loading");
  EXPECT_FALSE(AdManager::RewardedAdAvailabilty(f.game));
  f.waitForLoads();
  EXPECT_EQ(f.snap().interstitial, "loaded");
  EXPECT_EQ(f.snap().rewarded, "loaded");
  EXPECT_TRUE(AdManager::RewardedAdAvailabilty(f.game));
  EXPECT_TRUE(f.network.isInitialized());
  // One each for the banner, the interstitial and the rewarded video. Later tests count on from
  // this 3.
  EXPECT_EQ(f.network.counters().loadsFilled, 3u);
}

TEST(AdManager, BannerShowsHidesAndStaysDestroyed) {
  AdsFixture f;
  f.waitForLoads();
  AdManager::ShowBannerAd(f.game);
  EXPECT_EQ(f.snap().banner, "shown");
  AdManager::HideBannerAd(f.game);
  EXPECT_EQ(f.snap().banner, "hidden");
  AdManager::ShowBannerAd(f.game);
  AdManager::DestroyBannerAd(f.game);
  AdManager::ShowBannerAd(f.game);
  f.waitForLoads();
  EXPECT_EQ(f.snap().banner, "destroyed") << "nothing makes a new banner until a restart";
  // The first show and the one after hiding make 2; the show after the destroy adds nothing.
  EXPECT_EQ(f.network.counters().bannerShows, 2u);
}

TEST(AdManager, InterstitialShownWhileLoadingIsDroppedNotQueued) {
  AdsFixture f;
  // Asked for before the load has ended. The checks after the wait show that the request is not
  // kept for later, unlike a banner's.
  AdManager::ShowInterstitialAd(f.game);
  f.waitForLoads();
  EXPECT_EQ(f.snap().interstitial, "loaded");
  EXPECT_EQ(f.network.counters().interstitialShows, 0u);
  EXPECT_FALSE(f.network.fullScreenAdShown());
}

// Each close asks for exactly one fresh interstitial, and the next show uses it once loaded.
TEST(AdManager, InterstitialCyclesLoadAFreshAdAfterEachClose) {
  AdsFixture f;
  f.waitForLoads();
  for (int cycle = 1; cycle <= 5; ++cycle) {
    SCOPED_TRACE(cycle);
    AdManager::ShowInterstitialAd(f.game);
    AdManager::ShowInterstitialAd(f.game);  // already up: no second show
    EXPECT_EQ(f.snap().interstitial, "showing");
    // Also proves that the show tried during the previous cycle's load was dropped; had it been
    // queued, the count would run ahead of the cycle.
    EXPECT_EQ(f.network.counters().interstitialShows, static_cast<std::uint64_t>(cycle));
    ASSERT_TRUE(f.network.closeShownAd());
    f.deliver();
    EXPECT_EQ(f.snap().interstitial, "loading") << "a new interstitial";
    AdManager::ShowInterstitialAd(f.game);
    EXPECT_FALSE(f.network.fullScreenAdShown()) << "not until it has loaded";
    f.waitForLoads();
    // Three loads at start-up and one for each close, so the fifth cycle ends at 8. Two requests
    // after one close would give more.
    EXPECT_EQ(f.network.counters().loadsFilled, 3u + static_cast<std::uint64_t>(cycle));
  }
}

// A subscriber that counts its payouts and keeps the thread of the latest one. Its fields are
// plain because payouts are expected on the main thread, which the kept id lets a test confirm.
struct Counter {
  int paid = 0;
  std::thread::id thread;
  void pay() {
    ++paid;
    thread = std::this_thread::get_id();
  }
};

// Many viewings keep one closed and one rewarded handler on the single video object: each
// close loads once, each completed viewing pays once, and on the main thread.
TEST(AdManager, RewardedCyclesPayOnceAndReloadOnceEachOnTheMainThread) {
  AdsFixture f;
  Counter counter;
  AdManager::RewardedAdReward(f.game) += AdReward::of(counter, &Counter::pay);
  f.waitForLoads();
  for (int cycle = 1; cycle <= 6; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(AdManager::RewardedAdAvailabilty(f.game));
    AdManager::ShowRewardedAd(f.game);
    EXPECT_EQ(f.snap().rewarded, "showing");
    EXPECT_FALSE(AdManager::RewardedAdAvailabilty(f.game));
    ASSERT_TRUE(f.network.completeRewardedVideo());
    // The video is complete but no frame has run, so the count still stands at the previous
    // cycle's total.
    EXPECT_EQ(counter.paid, cycle - 1) << "payouts wait for the main thread";
    f.deliver();
    EXPECT_EQ(counter.paid, cycle);
    EXPECT_EQ(counter.thread, std::this_thread::get_id());
    // The reward comes while the video is still up. Closing it is a separate event, and that is
    // what asks for the next load.
    ASSERT_TRUE(f.network.closeShownAd());
    f.deliver();
    EXPECT_EQ(f.snap().rewarded, "loading");
    f.waitForLoads();
    EXPECT_EQ(f.network.counters().loadsFilled, 3u + static_cast<std::uint64_t>(cycle));
    EXPECT_EQ(f.network.counters().rewardedShows, static_cast<std::uint64_t>(cycle));
  }
}

TEST(AdManager, APayoutWithNoSubscriberIsLostSilently) {
  AdsFixture f;
  f.waitForLoads();
  AdManager::ShowRewardedAd(f.game);
  ASSERT_TRUE(f.network.completeRewardedVideo());
  f.deliver();
  Counter counter;
  AdManager::RewardedAdReward(f.game) += AdReward::of(counter, &Counter::pay);
  // Frames run after the late subscription give a payout that had been held back the chance to
  // show itself.
  f.deliver();
  f.network.closeShownAd();
  f.deliver();
  f.waitForLoads();
  EXPECT_EQ(counter.paid, 0) << "the lost payout is never delivered later";
  // A second viewing pays the same subscriber, which proves that the subscription works and that
  // the first payout was really lost.
  AdManager::ShowRewardedAd(f.game);
  f.network.completeRewardedVideo();
  f.deliver();
  EXPECT_EQ(counter.paid, 1);
}

// No fill: every kind stays unavailable and the show calls do nothing.
TEST(AdManager, UnfilledAdsStayUnavailable) {
  BuildSettings empty = test::flowSettings();
  empty.adFillRate = 0.0;
  test::FlowGame flow(empty);
  flow.engine().createObject("AdManager").addComponent<AdManager>(empty);
  flow.seconds(1.f);
  sdk::AdsNetwork& network = flow.game().service<Platform>().ads();
  AdManager::ShowBannerAd(flow.game());
  AdManager::ShowInterstitialAd(flow.game());
  AdManager::ShowRewardedAd(flow.game());
  EXPECT_FALSE(AdManager::RewardedAdAvailabilty(flow.game()));
  const sdk::AdCounters c = network.counters();
  EXPECT_EQ(c.bannerShows + c.interstitialShows + c.rewardedShows, 0u);
  // One second is long enough for the three loads to fail and too short for the first repeat,
  // which waits 5 seconds, so the count is exactly 3.
  EXPECT_EQ(c.loadsFailed, 3u);
}

TEST(AdManager, ABannerShownWhileLoadingGoesUpOnceLoadedUnlessHiddenMeanwhile) {
  AdsFixture f;
  AdManager::ShowBannerAd(f.game);
  EXPECT_NE(f.snap().banner, "shown") << "still loading";
  f.waitForLoads();
  f.deliver();
  EXPECT_EQ(f.snap().banner, "shown");
  EXPECT_EQ(f.network.counters().bannerShows, 1u);

  // A second game of its own, in which hiding the banner during the load takes back the earlier
  // request to show it.
  AdsFixture hidden;
  AdManager::ShowBannerAd(hidden.game);
  AdManager::HideBannerAd(hidden.game);
  hidden.waitForLoads();
  hidden.deliver();
  EXPECT_EQ(hidden.network.counters().bannerShows, 0u);
  EXPECT_NE(hidden.snap().banner, "shown");
}

// An ad that finds no fill is asked for again 5 s later, then 10, 20, 40 and 60 s at most; one
// that fills starts the pause over.
TEST(AdManager, FailedLoadsAreAskedAgainWithADoublingPause) {
  BuildSettings empty = test::flowSettings();
  empty.adFillRate = 0.0;
  test::FlowGame flow(empty);
  flow.engine().createObject("AdManager").addComponent<AdManager>(empty);
  sdk::AdsNetwork& network = flow.game().service<Platform>().ads();
  const double load = empty.adLoadSeconds;
  double now = 0.0;
  // Moves to a moment counted from the start of the test. Only the difference from now is played,
  // so the times given must not go backwards.
  auto until = [&](double t) {
    flow.seconds(static_cast<float>(t - now));
    now = t;
  };
  // Each round fails all three kinds at once; round n ends `load` after its request.
  double requested = 0.0;
  std::uint64_t failed = 0;
  // The second 60 shows that the pause stays at its limit. With a load of L seconds, the first
  // round is asked at 0 and fails at L, the second is asked at L + 5 and fails at 2L + 5, and the
  // third is asked at 2L + 15.
  for (const double pause : {5.0, 10.0, 20.0, 40.0, 60.0, 60.0}) {
    until(requested + load + 0.1);
    // The three kinds fail together, so each round adds 3.
    failed += 3;
    EXPECT_EQ(network.counters().loadsFailed, failed) << "the round asked at " << requested;
    requested += load + pause;
    until(requested - 0.2);
    EXPECT_EQ(network.counters().loadsFailed, failed) << "nothing asked before the pause ends";
  }
  // The clock stands 0.2 seconds before the next request, so that round is the first to find ads.
  network.setFillRate(1.0);
  until(requested + load + 0.2);
  EXPECT_EQ(network.counters().loadsFilled, 3u);
  EXPECT_TRUE(AdManager::RewardedAdAvailabilty(flow.game()));
}

// A subscriber comes and goes on another thread while payouts arrive: the main thread's own
// subscription is never lost to a concurrent swap, and every payout reaches it exactly once.
TEST(AdManager, SubscribersChangingOnAnotherThreadLoseNoSubscription) {
  AdsFixture f;
  Counter counter;
  AdManager::RewardedAdReward(f.game) += AdReward::of(counter, &Counter::pay);
  f.waitForLoads();
  std::atomic<int> visitorPaid{0};
  std::atomic<bool> stop{false};
  // Fetched on the main thread before the visitor starts, so the other thread uses the event alone
  // and never goes through the game.
  AdRewardEvent& event = AdManager::RewardedAdReward(f.game);
  std::thread visitor([&] {
    // Goes on until told to stop but makes at least 2000 rounds, so the two threads overlap even
    // if the main loop is quick.
    for (int i = 0; !stop.load() || i < 2000; ++i) {
      AdReward mine([&visitorPaid] { visitorPaid.fetch_add(1); });
      event += mine;
      event -= mine;
    }
  });
  constexpr int kCycles = 8;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    AdManager::ShowRewardedAd(f.game);
    f.network.completeRewardedVideo();
    f.deliver();
    f.network.closeShownAd();
    f.deliver();
    f.waitForLoads();
  }
  stop = true;
  // The count below is taken after the visitor has ended; before that, one of its subscriptions
  // could still be in place.
  visitor.join();
  // The visitor's own payouts are not checked, since they depend on timing; the main subscriber
  // must get one for each of the 8 viewings.
  EXPECT_EQ(counter.paid, kCycles);
  EXPECT_EQ(event.subscriberCount(), 1u) << "the visitor removed every subscription it made";
}

TEST(AdRewardEvent, ConcurrentSubscribesAndUnsubscribesAreAllKept) {
  AdRewardEvent event;
  constexpr int kPerThread = 500;
  std::vector<std::vector<AdReward>> made(4);
  std::atomic<int> calls{0};
  // The handlers are made before the threads start, so the threads do nothing but change the
  // event.
  for (auto& list : made) {
    for (int i = 0; i < kPerThread; ++i) list.emplace_back([&calls] { calls.fetch_add(1); });
  }
  std::vector<std::thread> threads;
  for (auto& list : made) {
    threads.emplace_back([&event, &list] {
      for (const AdReward& r : list) event += r;
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads with 500 each make 2000. An update overwritten by another thread would leave fewer.
  EXPECT_EQ(event.subscriberCount(), 4u * kPerThread);
  // The result tells whether there was a subscriber to call: true here, false once the list is
  // empty again.
  EXPECT_TRUE(event.raise());
  EXPECT_EQ(calls.load(), 4 * kPerThread);
  // Drops the joined threads, so that the second round's joins meet only its own threads.
  threads.clear();
  for (auto& list : made) {
    threads.emplace_back([&event, &list] {
      for (const AdReward& r : list) event -= r;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(event.subscriberCount(), 0u);
  EXPECT_FALSE(event.raise());
}

TEST(AdRewardEvent, CallsInOrderAndRemovesOneMatchOnly) {
  AdRewardEvent event;
  std::vector<int> order;
  AdReward first([&order] { order.push_back(1); });
  AdReward second([&order] { order.push_back(2); });
  event += first;
  event += second;
  event += first;
  event -= AdReward([] {});  // never subscribed: nothing
  EXPECT_EQ(event.subscriberCount(), 3u);
  event.raise();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
  event -= first;
  order.clear();
  event.raise();
  // The later of the two equal subscriptions is the one removed; taking the earlier would have
  // left 2, 1.
  EXPECT_EQ(order, (std::vector<int>{1, 2})) << "one of the two subscriptions went";
  Counter a, b;
  event += AdReward::of(a, &Counter::pay);
  // Two subscriptions remain and a's makes 3. Removing b's matches nothing, and removing a's
  // brings the count back to 2.
  event -= AdReward::of(b, &Counter::pay);  // same method, another target
  event -= AdReward::of(a, &Counter::pay);  // made anew, equal by target and method
  EXPECT_EQ(event.subscriberCount(), 2u);
}

}  // namespace
}  // namespace cp
