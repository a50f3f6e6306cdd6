#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>

#include "app/ScriptDriver.h"
#include "flow/Platform.h"
#include "platform/sdk/AdsNetwork.h"
#include "state/Game.h"

namespace cp::app {

namespace {

sdk::AdsNetwork& network(ScriptContext& c) { return c.game.service<Platform>().ads(); }

nlohmann::json adsJson(ScriptContext& c) {
  const sdk::AdsNetwork& ads = network(c);
  const sdk::AdsSnapshot now = ads.snapshot();
  const sdk::AdCounters counts = ads.counters();
  return {{"ads",
           {{"banner", std::string(now.banner)},
            {"interstitial", std::string(now.interstitial)},
            {"rewarded", std::string(now.rewarded)},
            {"shows",
             {{"banner", counts.bannerShows},
              {"interstitial", counts.interstitialShows},
              {"rewarded", counts.rewardedShows}}}}}};
}

}  // namespace

// The viewer's side of the ads: what is on screen, dismissing the full-screen ad and watching
// a rewarded video to the end. The notifications they raise reach the game over the next two
// frames (the network delivers in one, the game handles in the next).
void addAdsCommands(CommandTable& t) {
  addPrintItem(t, "ads", [](ScriptContext& c) { return adsJson(c).dump(); });
  t.push_back({"ad-close", "ad-close", 0, 0,
               [](ScriptContext& c, const auto&) { network(c).closeShownAd(); }});
  t.push_back({"ad-reward", "ad-reward", 0, 0,
               [](ScriptContext& c, const auto&) { network(c).completeRewardedVideo(); }});
}

}  // namespace cp::app
