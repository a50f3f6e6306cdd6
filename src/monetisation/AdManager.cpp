#include "monetisation/AdManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AdsNetwork.h"
#include "state/Game.h"

namespace cp {

// The network's threads reach the engine only through this, so a notification that arrives
// while the Game is being torn down finds the gate shut instead of a freed engine. It also holds
// each notification until the facade's next update has flushed the network: a close or a reward
// the viewer gives between frames is delivered on the worker whenever that thread gets to it,
// and passed on at a fixed frame it reaches the game at the same frame in every run, as a
// replay needs.
class MainThreadGate {
 public:
  void open(Engine& engine) {
    std::lock_guard lock(mutex_);
    engine_ = &engine;
  }
  void close() {
    std::lock_guard lock(mutex_);
    engine_ = nullptr;
    held_.clear();
  }
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (engine_) held_.push_back(std::move(task));
  }
  // Main thread, after the network's flush: what arrived goes to the start of the next frame.
  void release() {
    std::lock_guard lock(mutex_);
    if (!engine_) return;
    for (auto& task : held_) engine_->post(std::move(task));
    held_.clear();
  }

 private:
  std::mutex mutex_;
  Engine* engine_ = nullptr;
  std::vector<std::function<void()>> held_;
};

// What the rules keep process-wide: the current ad objects and the payout event. One per Game.
struct AdManager::Shared {
  sdk::AdsNetwork* network = nullptr;  // set when a facade starts
  std::shared_ptr<sdk::BannerView> bannerAd;
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::RewardedVideo> rewardedAd;
  bool rewardedHandlersAttached = false;
  AdRewardEvent RewardedAdReward;
  // Asked for on screen and not hidden since: a banner still loading shows once it has loaded.
  bool bannerWanted = false;
  // Each kind's pause before a failed load is asked again; negative: nothing is due.
  struct Retry {
    double pause = AdManager::kFirstRetrySeconds;
    double dueIn = -1.0;
  };
  Retry retries[3];
  std::shared_ptr<MainThreadGate> gate = std::make_shared<MainThreadGate>();
  Ref<AdManager> facade;  // the one facade that lives; it advances the network
  std::function<void(std::string_view)> observer;
  std::function<void()> fullScreenShown;

  void note(std::string_view op) const {
    if (observer) observer(op);
  }
};

AdManager::Shared& AdManager::shared(Game& game) { return game.service<Shared>(); }

AdManager::AdManager(const BuildSettings& settings)
    : bannerAdId(settings.bannerAdUnitId),
      interstitialAdId(settings.interstitialAdUnitId),
      rewardedAdId(settings.rewardedAdUnitId) {}

// A copy is a facade that has not started.
AdManager::AdManager(const AdManager& other)
    : Behaviour(other),
      bannerAdId(other.bannerAdId),
      interstitialAdId(other.interstitialAdId),
      rewardedAdId(other.rewardedAdId) {}

AdManager::~AdManager() {
  // Runs while the engine tears its objects down, too: after this no notification is posted.
  if (started_) shared(Game::of(*this)).gate->close();
}

void AdManager::observeCalls(Game& game, std::function<void(std::string_view)> observer) {
  shared(game).observer = std::move(observer);
}

void AdManager::ShowBannerAd(Game& game) {
  Shared& s = shared(game);
  s.note("ShowBannerAd");
  s.bannerWanted = true;
  if (s.bannerAd) s.bannerAd->show();
}

void AdManager::HideBannerAd(Game& game) {
  Shared& s = shared(game);
  s.note("HideBannerAd");
  s.bannerWanted = false;
  if (s.bannerAd) s.bannerAd->hide();
}

void AdManager::DestroyBannerAd(Game& game) {
  Shared& s = shared(game);
  s.note("DestroyBannerAd");
  s.bannerWanted = false;
  // Destroyed for good: a retry of a failed banner must not bring it back either.
  s.retries[static_cast<int>(AdKind::banner)].dueIn = -1.0;
  if (s.bannerAd) s.bannerAd->destroy();
}

void AdManager::ShowInterstitialAd(Game& game) {
  Shared& s = shared(game);
  s.note("ShowInterstitialAd");
  if (s.interstitialAd && s.interstitialAd->isLoaded()) {
    s.interstitialAd->show();
    if (s.fullScreenShown && s.network && s.network->fullScreenAdShown()) s.fullScreenShown();
  }
}

void AdManager::ShowRewardedAd(Game& game) {
  Shared& s = shared(game);
  s.note("ShowRewardedAd");
  if (s.rewardedAd && s.rewardedAd->isLoaded()) {
    s.rewardedAd->show();
    if (s.fullScreenShown && s.network && s.network->fullScreenAdShown()) s.fullScreenShown();
  }
}

bool AdManager::RewardedAdAvailabilty(Game& game) {
  Shared& s = shared(game);
  s.note("RewardedAdAvailabilty");
  return s.rewardedAd && s.rewardedAd->isLoaded();
}

bool AdManager::FullScreenAdShowing(Game& game) {
  const Shared& s = shared(game);
  return s.network && s.network->fullScreenAdShown();
}

void AdManager::setFullScreenShownListener(Game& game, std::function<void()> listener) {
  shared(game).fullScreenShown = std::move(listener);
}

AdRewardEvent& AdManager::RewardedAdReward(Game& game) { return shared(game).RewardedAdReward; }

// The facade outlives the intro scene it is placed in: the network's notifications come back
// to its handlers, which need its unit ids. Like the navigator it is single: a facade placed in
// a scene entered again would start the ads over and pile up kept objects.
void AdManager::awake() {
  Shared& s = shared(Game::of(*this));
  if (s.facade && s.facade.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  s.facade = *this;
  engine().dontDestroyOnLoad(gameObject());
}

void AdManager::start() {
  Game& game = Game::of(*this);
  Shared& s = shared(game);
  if (s.facade.get() != this) return;  // a duplicate on its way out
  s.network = &game.service<Platform>().ads();
  s.gate->open(engine());
  started_ = true;
  s.network->initialize([] {});
  RequestBannerAd();
  RequestInterstitialAd();
  RequestRewardedAd();
}

void AdManager::update() {
  Shared& s = shared(Game::of(*this));
  if (!s.network || s.facade.get() != this) return;
  const double dt = unscaledDeltaTime();
  s.network->advance(dt);
  s.network->flush();
  s.gate->release();
  // Real time: a failed ad is asked again while a mission is paused, too.
  for (int kind = 0; kind < 3; ++kind) {
    Shared::Retry& retry = s.retries[kind];
    if (retry.dueIn < 0.0) continue;
    retry.dueIn -= dt;
    if (retry.dueIn <= 0.0) {
      retry.dueIn = -1.0;
      request(static_cast<AdKind>(kind));
    }
  }
}

void AdManager::request(AdKind kind) {
  switch (kind) {
    case AdKind::banner:
      RequestBannerAd();
      break;
    case AdKind::interstitial:
      RequestInterstitialAd();
      break;
    case AdKind::rewarded:
      RequestRewardedAd();
      break;
  }
}

std::function<void(bool)> AdManager::onLoadEnded(AdKind kind, const void* ad) {
  return
      [gate = shared(Game::of(*this)).gate, self = Ref<AdManager>(*this), kind, ad](bool loaded) {
        gate->post([self, kind, ad, loaded] {
          if (AdManager* facade = self.get()) facade->HandleLoadEnded(kind, ad, loaded);
        });
      };
}

void AdManager::HandleLoadEnded(AdKind kind, const void* ad, bool loaded) {
  Shared& s = shared(Game::of(*this));
  const void* current = s.rewardedAd.get();
  if (kind == AdKind::banner) current = s.bannerAd.get();
  if (kind == AdKind::interstitial) current = s.interstitialAd.get();
  if (ad != current) return;
  Shared::Retry& retry = s.retries[static_cast<int>(kind)];
  if (loaded) {
    retry.pause = kFirstRetrySeconds;
    retry.dueIn = -1.0;
    if (kind == AdKind::banner && s.bannerWanted) s.bannerAd->show();
    return;
  }
  retry.dueIn = retry.pause;
  retry.pause = std::min(retry.pause * 2.0, kLongestRetrySeconds);
}

std::function<void()> AdManager::onMainThread(void (AdManager::*handler)()) {
  return [gate = shared(Game::of(*this)).gate, self = Ref<AdManager>(*this), handler] {
    gate->post([self, handler] {
      if (AdManager* facade = self.get()) (facade->*handler)();
    });
  };
}

void AdManager::RequestBannerAd() {
  Shared& s = shared(Game::of(*this));
  s.bannerAd = s.network->createBanner(bannerAdId, sdk::AdSize::smartBanner, sdk::AdPosition::top);
  s.bannerAd->addLoadHandler(onLoadEnded(AdKind::banner, s.bannerAd.get()));
  s.bannerAd->load(sdk::AdsNetwork::defaultRequest());
}

void AdManager::RequestInterstitialAd() {
  Shared& s = shared(Game::of(*this));
  s.interstitialAd = s.network->createInterstitial(interstitialAdId);
  s.interstitialAd->addClosedHandler(onMainThread(&AdManager::HandleInterstitialAdClosed));
  s.interstitialAd->addLoadHandler(onLoadEnded(AdKind::interstitial, s.interstitialAd.get()));
  s.interstitialAd->load(sdk::AdsNetwork::defaultRequest());
}

void AdManager::RequestRewardedAd() {
  Shared& s = shared(Game::of(*this));
  s.rewardedAd = s.network->rewardedVideo();
  if (!s.rewardedHandlersAttached) {
    s.rewardedAd->addClosedHandler(onMainThread(&AdManager::HandleRewardedAdClosed));
    auto rewarded = onMainThread(&AdManager::HandleRewardedAdRewarded);
    s.rewardedAd->addRewardedHandler([rewarded](const sdk::Reward&) { rewarded(); });
    s.rewardedAd->addLoadHandler(onLoadEnded(AdKind::rewarded, s.rewardedAd.get()));
    s.rewardedHandlersAttached = true;
  }
  s.rewardedAd->load(sdk::AdsNetwork::defaultRequest(), rewardedAdId);
}

void AdManager::HandleInterstitialAdClosed() { RequestInterstitialAd(); }

void AdManager::HandleRewardedAdClosed() { RequestRewardedAd(); }

void AdManager::HandleRewardedAdRewarded() {
  // Nobody listening: the payout is gone, as the network will not send it again.
  shared(Game::of(*this)).RewardedAdReward.raise();
}

}  // namespace cp
