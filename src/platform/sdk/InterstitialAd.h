#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdObject.h"
#include "platform/sdk/AdTypes.h"

namespace cp::sdk {

// A full-screen ad shown between screens. show() does something only on a loaded ad and while
// no other full-screen ad is up; the ad then stays up until the viewer closes it
// (AdsNetwork::closeShownAd), which raises the closed notification on the worker thread.
//   none -> loading -> loaded | failed;  loaded -show-> shown -close-> closed
// A closed or failed interstitial may be loaded again, though the usual way is a fresh one.
class InterstitialAd : public AdObject {
 public:
  void load(const AdRequest& request);
  void show();
  void addClosedHandler(ClosedHandler handler) { addClosed(std::move(handler)); }

 private:
  friend class AdsNetwork;
  InterstitialAd(std::shared_ptr<AdsCore> core, std::string unitId);
};

}  // namespace cp::sdk
