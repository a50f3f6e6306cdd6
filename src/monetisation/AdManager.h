#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monetisation/AdRewardEvent.h"
#include "platform/engine/Behaviour.h"

namespace cp {

class Game;
struct BuildSettings;

// The one place the game talks to the ads network. When its object starts it initialises the
// network and asks for a banner, an interstitial and a rewarded video; after each full-screen
// ad is closed it asks for the next of that kind. Show and hide are static in the sense that
// any controller calls them with nothing but its Game; they do nothing before the facade has
// started or while the ad in question is not loaded.
//
// The network tells us about closed and rewarded ads on a thread of its own. The handlers do
// not run there: each notification is handed to the main thread and handled at the start of the
// next frame, where a paid subscriber may safely touch the settings store and the game state.
class AdManager : public Behaviour {
 public:
  AdManager() = default;
  explicit AdManager(const BuildSettings& settings);

  static void ShowBannerAd(Game& game);
  static void HideBannerAd(Game& game);
  // Destroys the banner; nothing makes a new one until a facade starts again.
  static void DestroyBannerAd(Game& game);
  static void ShowInterstitialAd(Game& game);
  static void ShowRewardedAd(Game& game);
  static bool RewardedAdAvailabilty(Game& game);
  // An interstitial or a rewarded video covers the screen now (shown and not yet closed by its
  // viewer). Asked every frame, so it is not reported to the call observer.
  static bool FullScreenAdShowing(Game& game);
  // Runs on the main thread the moment a show puts an interstitial or a video on screen, before
  // the show returns: what must stop behind the ad stops within the same frame. One listener;
  // a new one replaces it, an empty one removes it.
  static void setFullScreenShownListener(Game& game, std::function<void()> listener);
  // Subscribe before showing the video; a payout that finds no subscriber is lost.
  static AdRewardEvent& RewardedAdReward(Game& game);

  // Every static operation above reports its name here as it is called, loaded ad or not:
  // tests and tools watch the order of ad calls around scene loads with it.
  static void observeCalls(Game& game, std::function<void(std::string_view)> observer);

  AdManager(const AdManager& other);
  ~AdManager() override;

  void awake() override;
  void start() override;
  // Moves the network's clock by the frame's real time and lets it deliver what fell due, so
  // ad loads keep pace with the frames (and stay deterministic in a fixed-step run).
  void update() override;

  // A load that finds no ad is asked again after a pause that starts here and doubles with
  // each failure in a row, up to the longest; a filled load starts it over.
  static constexpr double kFirstRetrySeconds = 5.0;
  static constexpr double kLongestRetrySeconds = 60.0;

  struct Shared;
  // The process-wide part of the facade, one per Game.
  static Shared& shared(Game& game);

 private:
  enum class AdKind { banner, interstitial, rewarded };
  void RequestBannerAd();
  void RequestInterstitialAd();
  void RequestRewardedAd();
  void HandleInterstitialAdClosed();
  void HandleRewardedAdClosed();
  void HandleRewardedAdRewarded();

  // A load of `ad` ended: a banner wanted on screen goes up now, a failed load is asked again
  // after its pause. An outcome for an ad since replaced is old news.
  void HandleLoadEnded(AdKind kind, const void* ad, bool loaded);
  void request(AdKind kind);

  // Posts a notification's handling to the main thread, while this Game's engine lives.
  std::function<void()> onMainThread(void (AdManager::*handler)());
  std::function<void(bool)> onLoadEnded(AdKind kind, const void* ad);

  std::string bannerAdId;
  std::string interstitialAdId;
  std::string rewardedAdId;
  bool started_ = false;
};

}  // namespace cp
