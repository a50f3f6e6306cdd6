/*
 * Starts with an empty unit id and takes one at each load instead, leaving the rest to the base.
 */
#include "platform/sdk/RewardedVideo.h"

#include <utility>

namespace cp::sdk {

RewardedVideo::RewardedVideo(std::shared_ptr<AdsCore> core)
    : AdObject(std::move(core), Kind::rewarded, std::string()) {}

void RewardedVideo::load(const AdRequest& request, std::string unitId) {
  loadAd(request, std::move(unitId));
}

void RewardedVideo::show() { showAd(); }

}  // namespace cp::sdk
