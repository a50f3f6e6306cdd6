#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdObject.h"
#include "platform/sdk/AdTypes.h"

namespace cp::sdk {

// The network's one rewarded-video object (AdsNetwork::rewardedVideo() always hands out the same
// one), loaded again after each viewing. While it is up, AdsNetwork::completeRewardedVideo()
// pays the viewer once (rewarded notification) and AdsNetwork::closeShownAd() takes it down
// (closed notification); both notifications arrive on the worker thread.
//   none -> loading -> loaded | failed;  loaded -show-> shown -close-> closed
class RewardedVideo : public AdObject {
 public:
  // Loads a video for unitId from none, failed or closed; otherwise does nothing.
  void load(const AdRequest& request, std::string unitId);
  void show();
  void addClosedHandler(ClosedHandler handler) { addClosed(std::move(handler)); }
  void addRewardedHandler(RewardedHandler handler) { addRewarded(std::move(handler)); }

 private:
  friend class AdsNetwork;
  explicit RewardedVideo(std::shared_ptr<AdsCore> core);
};

}  // namespace cp::sdk
