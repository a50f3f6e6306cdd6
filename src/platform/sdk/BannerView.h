#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdObject.h"
#include "platform/sdk/AdTypes.h"

namespace cp::sdk {

// A banner strip. It goes on screen only through show() once an ad has loaded; a banner that
// is still loading (or found no fill) ignores show(). hide() and show() switch a loaded banner
// off and on any number of times; destroy() is final.
//   none -> loading -> loaded | failed;  loaded|hidden -show-> shown -hide-> hidden
class BannerView : public AdObject {
 public:
  // Loads from none or failed only; a banner that has an ad keeps it.
  void load(const AdRequest& request);
  void show();
  void hide();
  // Ends the banner: every later call does nothing and a load under way is dropped.
  void destroy();

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  friend class AdsNetwork;
  BannerView(std::shared_ptr<AdsCore> core, std::string unitId, AdSize size, AdPosition position);

  const AdSize size_;
  const AdPosition position_;
};

}  // namespace cp::sdk
