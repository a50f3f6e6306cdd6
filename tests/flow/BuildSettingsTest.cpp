/*
 * Checks how the build settings are read from JSON, which defaults fill the gaps and how bad input
 * is refused. Most tests start from one valid document, change it if needed, turn it back into
 * text and hand it to `parse` with a file name that serves only to label errors. `load` is used
 * where a real file matters: the shipped one, a missing one and a broken one. Refusals arrive as
 * `DataError`, and its message text is part of what is tested.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FlowTestSupport.h"
#include "flow/BuildSettings.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using nlohmann::json;

// Returns a new document on each call, so a test can change its copy without touching another's.
// It has to stay valid as a whole: the rejection cases change one field and expect the complaint
// to be about that field.
json validSettings() {
  return json::parse(R"({
    "ads": {"bannerUnitId": "unit/banner", "interstitialUnitId": "unit/inter",
            "rewardedUnitId": "unit/rewarded", "fillRate": 0.5, "loadSeconds": 2.5},
    "privacyPolicyUrl": "https://maker.example.com/privacy",
    "appId": "com.maker.shooter",
    "storePageForm": "market://details?id={id}",
    "publisherPageUrl": "https://store.example.com/developer?id=Maker",
    "promotion": {"enabled": true, "appId": "com.maker.sniper"}
  })");
}

TEST(BuildSettings, ShippedFileLoads) {
  const BuildSettings s = BuildSettings::load(test::contentDir() / BuildSettings::kFileName);
  EXPECT_FALSE(s.bannerAdUnitId.empty());
  EXPECT_GE(s.adFillRate, 0.0);
  EXPECT_LE(s.adFillRate, 1.0);
  // The shipped values may change, so the test checks the rule and not the text: the "{id}" mark
  // must be gone from the address and the app's own id must be in it.
  EXPECT_EQ(s.ownStorePage().find("{id}"), std::string::npos);
  EXPECT_NE(s.ownStorePage().find(s.appId), std::string::npos);
}

TEST(BuildSettings, ReadsEveryFieldAndFormsStorePages) {
  const BuildSettings s = BuildSettings::parse(validSettings().dump(), "bs.json");
  EXPECT_EQ(s.bannerAdUnitId, "unit/banner");
  EXPECT_EQ(s.interstitialAdUnitId, "unit/inter");
  EXPECT_EQ(s.rewardedAdUnitId, "unit/rewarded");
  EXPECT_DOUBLE_EQ(s.adFillRate, 0.5);
  EXPECT_DOUBLE_EQ(s.adLoadSeconds, 2.5);
  EXPECT_EQ(s.privacyPolicyUrl, "https://maker.example.com/privacy");
  // Both pages come from the one `storePageForm`, with "{id}" replaced by the app's own id here
  // and by the promoted app's id in the next check.
  EXPECT_EQ(s.ownStorePage(), "market://details?id=com.maker.shooter");
  EXPECT_EQ(s.promotedStorePage(), "market://details?id=com.maker.sniper");
  EXPECT_EQ(s.publisherPageUrl, "https://store.example.com/developer?id=Maker");
  EXPECT_TRUE(s.promotionEnabled);
}

TEST(BuildSettings, FillRateAndLoadTimeDefaultWhenAbsent) {
  json j = validSettings();
  // The sample holds 0.5 and 2.5, neither of them a default, so the 1.0 values below can only come
  // from the missing fields.
  j["ads"].erase("fillRate");
  j["ads"].erase("loadSeconds");
  const BuildSettings s = BuildSettings::parse(j.dump(), "bs.json");
  EXPECT_DOUBLE_EQ(s.adFillRate, 1.0) << "an absent fill rate fills every request";
  EXPECT_DOUBLE_EQ(s.adLoadSeconds, 1.0);
}

// Each bad file must name the file, the field and what is wrong with it.
TEST(BuildSettings, RejectsBadFieldsNamingFileFieldAndProblem) {
  // One change to the valid document and the complaint it must cause. `pointer` uses slashes to
  // reach the place in the JSON, while `field` is the dotted name expected in the message:
  // "/ads/fillRate" is reported as "ads.fillRate".
  struct Case {
    const char* label;
    const char* pointer;  // JSON pointer of the field to change
    json value;           // null: remove the field
    const char* field;
    const char* problem;
  };
  // A JSON null marks removal, so this table can't express a field that is present with the value
  // null.
  const json removed = nullptr;
  const Case cases[] = {
      {"missing unit id", "/ads/bannerUnitId", removed, "ads.bannerUnitId", "missing"},
      {"unit id not a string", "/ads/rewardedUnitId", 42, "ads.rewardedUnitId", "string"},
      {"unit id with a space", "/ads/interstitialUnitId", "a b", "ads.interstitialUnitId",
       "without spaces"},
      {"fill rate above 1", "/ads/fillRate", 1.5, "ads.fillRate", "between 0 and 1"},
      {"fill rate below 0", "/ads/fillRate", -0.1, "ads.fillRate", "between 0 and 1"},
      {"fill rate not a number", "/ads/fillRate", "all", "ads.fillRate", "number"},
      {"negative load time", "/ads/loadSeconds", -1, "ads.loadSeconds", "between 0 and 60"},
      {"plain http privacy page", "/privacyPolicyUrl", "http://maker.example.com/p",
       "privacyPolicyUrl", "https://"},
      {"market privacy page", "/privacyPolicyUrl", "market://details?id=a.b", "privacyPolicyUrl",
       "https://"},
      {"script address", "/publisherPageUrl", "javascript:alert(1)", "publisherPageUrl",
       "https:// or market://"},
      {"file address", "/publisherPageUrl", "file:///etc/passwd", "publisherPageUrl",
       "https:// or market://"},
      {"address with a space", "/publisherPageUrl", "https://a.example.com/x y", "publisherPageUrl",
       "space at"},
      {"address with a quote", "/privacyPolicyUrl", "https://a.example.com/\"x", "privacyPolicyUrl",
       "not allowed"},
      {"address without host", "/privacyPolicyUrl", "https:///privacy", "privacyPolicyUrl",
       "no host"},
      {"market address of no known form", "/publisherPageUrl", "market://launch?id=a.b",
       "publisherPageUrl", "not a store details or publisher address"},
      {"store form without id", "/storePageForm", "market://details?id=x", "storePageForm", "{id}"},
      {"store form with two ids", "/storePageForm", "market://details?id={id}&b={id}",
       "storePageForm", "{id}"},
      {"store form not an address", "/storePageForm", "ftp://x/{id}", "storePageForm",
       "https:// or market://"},
      {"app id not a package", "/appId", "shooter", "appId", "package id"},
      {"app id with a slash", "/appId", "com.maker/../x", "appId", "package id"},
      {"promoted id missing", "/promotion/appId", removed, "promotion.appId", "missing"},
      {"promotion flag not a bool", "/promotion/enabled", "yes", "promotion.enabled",
       "true or false"},
      {"promotion not an object", "/promotion", 1, "promotion", "object"},
      {"misspelt field", "/ads/fillrate", 0.5, "ads.fillrate", "not a known field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json j = validSettings();
    const json::json_pointer ptr(c.pointer);
    if (c.value.is_null()) {
      // Erasing needs the enclosing object and the key apart: "/ads/bannerUnitId" splits into
      // "/ads" and "bannerUnitId".
      j[ptr.parent_pointer()].erase(ptr.back());
    } else {
      // Assigning through a pointer creates a key that isn't there. The misspelt "fillrate"
      // therefore lands beside the valid "fillRate", and the refusal must come from the unknown
      // name, not from a missing value.
      j[ptr] = c.value;
    }
    try {
      BuildSettings::parse(j.dump(), "data/build-settings.json");
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string what = e.what();
      // `rfind` with position 0 matches only at the very start, so the message must begin with the
      // file name.
      EXPECT_EQ(what.rfind("data/build-settings.json: ", 0), 0u) << what;
      // The colons on both sides pin the whole field name: a message about "promotion.appId"
      // doesn't pass for "appId", since ": appId: " does not occur in it.
      EXPECT_NE(what.find(std::string(": ") + c.field + ": "), std::string::npos) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
}

TEST(BuildSettings, UnreadableOrMalformedFilesAreClearErrors) {
  test::TempDir dir;
  const auto missing = dir.path() / "nowhere.json";
  try {
    BuildSettings::load(missing);
    ADD_FAILURE() << "accepted a missing file";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("nowhere.json: cannot be read"), std::string::npos);
  }
  const auto broken = dir.path() / "broken.json";
  // The temporary stream closes at the end of this statement, so the unfinished text is on disk
  // before `load` opens the file.
  std::ofstream(broken) << "{\"ads\": {";
  try {
    BuildSettings::load(broken);
    ADD_FAILURE() << "accepted broken JSON";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json: not valid JSON"), std::string::npos);
  }
  // This is valid JSON, but an array at the top level has no fields to read, so it must be refused
  // too.
  EXPECT_THROW(BuildSettings::parse("[1, 2]", "x.json"), DataError);
}

}  // namespace
}  // namespace cp
