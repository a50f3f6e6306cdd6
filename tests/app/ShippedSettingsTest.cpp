#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/BuildSettings.h"
#include "platform/sdk/AddressRules.h"
#include "state/Game.h"

namespace cp {
namespace {

// What ships is what a player's desktop is handed: every address in the shipped build settings
// passes the game's own address checks, and none is a test value (an escape, a climb out of the
// path) left in by mistake.
TEST(ShippedBuildSettings, EveryAddressIsPlainAndPassesTheGamesChecks) {
  const BuildSettings s =
      BuildSettings::load(GameOptions::defaultContentDir() / BuildSettings::kFileName);
  const std::vector<std::string> addresses = {s.privacyPolicyUrl, s.publisherPageUrl,
                                              s.ownStorePage(), s.promotedStorePage()};
  for (const std::string& url : addresses) {
    EXPECT_EQ(sdk::AddressRules::checkUrl(url), "") << url;
    EXPECT_EQ(url.find('%'), std::string::npos) << url << ": an escape in a shipped address";
    EXPECT_EQ(url.find(".."), std::string::npos) << url << ": a climb in a shipped address";
  }
  EXPECT_TRUE(s.privacyPolicyUrl.starts_with("https://")) << s.privacyPolicyUrl;
}

}  // namespace
}  // namespace cp
