/*
 * Passes the unit id to the base once, at construction, so load() hands over none and show()
 * simply forwards.
 */
#include "platform/sdk/InterstitialAd.h"

#include <utility>

namespace cp::sdk {

InterstitialAd::InterstitialAd(std::shared_ptr<AdsCore> core, std::string unitId)
    : AdObject(std::move(core), Kind::interstitial, std::move(unitId)) {}

void InterstitialAd::load(const AdRequest& request) { loadAd(request, std::nullopt); }

void InterstitialAd::show() { showAd(); }

}  // namespace cp::sdk
