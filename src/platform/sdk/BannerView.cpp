/*
 * Forwards the banner's calls to the shared AdObject operations; load passes no new unit id, so
 * the one given at construction stays in use.
 */
#include "platform/sdk/BannerView.h"

#include <utility>

namespace cp::sdk {

BannerView::BannerView(std::shared_ptr<AdsCore> core, std::string unitId, AdSize size,
                       AdPosition position)
    : AdObject(std::move(core), Kind::banner, std::move(unitId)),
      size_(size),
      position_(position) {}

void BannerView::load(const AdRequest& request) { loadAd(request, std::nullopt); }

void BannerView::show() { showAd(); }

void BannerView::hide() { hideAd(); }

void BannerView::destroy() { destroyAd(); }

}  // namespace cp::sdk
