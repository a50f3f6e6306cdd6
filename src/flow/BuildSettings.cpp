#include "flow/BuildSettings.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/sdk/AddressRules.h"

namespace cp {

namespace {

using nlohmann::json;

class Reader {
 public:
  explicit Reader(std::string origin) : origin_(std::move(origin)) {}

  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw BuildSettingsError(origin_ + ": " + field + ": " + what);
  }

  const json& object(const json& parent, const std::string& key, const std::string& path) const {
    const json& value = member(parent, key, path);
    if (!value.is_object()) fail(path, "must be an object, got " + typeName(value));
    return value;
  }

  std::string string(const json& parent, const std::string& key, const std::string& path) const {
    const json& value = member(parent, key, path);
    if (!value.is_string()) fail(path, "must be a string, got " + typeName(value));
    return value.get<std::string>();
  }

  bool boolean(const json& parent, const std::string& key, const std::string& path) const {
    const json& value = member(parent, key, path);
    if (!value.is_boolean()) fail(path, "must be true or false, got " + typeName(value));
    return value.get<bool>();
  }

  std::optional<double> optionalNumber(const json& parent, const std::string& key,
                                       const std::string& path) const {
    auto it = parent.find(key);
    if (it == parent.end()) return std::nullopt;
    if (!it->is_number()) fail(path, "must be a number, got " + typeName(*it));
    return it->get<double>();
  }

  // Unknown keys are nearly always misspelt known ones; a silently ignored "fillrate" would
  // leave the default in force with nobody the wiser.
  void onlyKeys(const json& object, std::initializer_list<const char*> allowed,
                const std::string& prefix) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == k;
      if (!known) fail(prefix + it.key(), "is not a known field");
    }
  }

 private:
  const json& member(const json& parent, const std::string& key, const std::string& path) const {
    auto it = parent.find(key);
    if (it == parent.end()) fail(path, "is missing");
    return *it;
  }
  static std::string typeName(const json& value) { return value.type_name(); }

  std::string origin_;
};

// Empty when `url` is an https:// address (or, when allowed, a market:// one) that the device
// services will open, else why not. Checked here too so a bad address fails at start-up.
std::string addressProblem(std::string_view url, bool allowMarket) {
  const bool https = url.starts_with("https://");
  if (!https && !(allowMarket && url.starts_with("market://"))) {
    return allowMarket ? "must start with https:// or market://" : "must start with https://";
  }
  if (std::string why = sdk::AddressRules::checkUrl(url); !why.empty()) {
    return "is not an address the game may open (" + why + ")";
  }
  return {};
}

bool isAdUnitId(std::string_view id) {
  if (id.empty() || id.size() > 200) return false;
  for (char c : id) {
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
  }
  return true;
}

}  // namespace

std::string BuildSettings::storePageFor(std::string_view id) const {
  std::string page = storePageForm;
  const auto at = page.find(kIdPlaceholder);
  if (at != std::string::npos) page.replace(at, kIdPlaceholder.size(), id);
  return page;
}

BuildSettings BuildSettings::parse(std::string_view text, const std::string& origin) {
  const Reader in(origin);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    throw BuildSettingsError(origin + ": not valid JSON: " + e.what());
  }
  if (!root.is_object()) in.fail("(top level)", "must be an object");
  in.onlyKeys(
      root, {"ads", "privacyPolicyUrl", "appId", "storePageForm", "publisherPageUrl", "promotion"},
      "");

  BuildSettings s;
  const json& ads = in.object(root, "ads", "ads");
  in.onlyKeys(ads,
              {"bannerUnitId", "interstitialUnitId", "rewardedUnitId", "fillRate", "loadSeconds",
               "testPanel"},
              "ads.");
  struct UnitField {
    const char* key;
    std::string* out;
  };
  for (const UnitField& f : {UnitField{"bannerUnitId", &s.bannerAdUnitId},
                             UnitField{"interstitialUnitId", &s.interstitialAdUnitId},
                             UnitField{"rewardedUnitId", &s.rewardedAdUnitId}}) {
    const std::string path = std::string("ads.") + f.key;
    *f.out = in.string(ads, f.key, path);
    if (!isAdUnitId(*f.out)) in.fail(path, "must be a non-empty id without spaces");
  }
  if (auto rate = in.optionalNumber(ads, "fillRate", "ads.fillRate")) {
    if (!(*rate >= 0.0 && *rate <= 1.0)) {
      in.fail("ads.fillRate", "must be between 0 and 1, got " + json(*rate).dump());
    }
    s.adFillRate = *rate;
  }
  if (auto seconds = in.optionalNumber(ads, "loadSeconds", "ads.loadSeconds")) {
    if (!(*seconds >= 0.0 && *seconds <= 60.0)) {
      in.fail("ads.loadSeconds", "must be between 0 and 60 seconds, got " + json(*seconds).dump());
    }
    s.adLoadSeconds = *seconds;
  }
  if (ads.contains("testPanel")) s.adTestPanel = in.boolean(ads, "testPanel", "ads.testPanel");

  s.privacyPolicyUrl = in.string(root, "privacyPolicyUrl", "privacyPolicyUrl");
  if (auto why = addressProblem(s.privacyPolicyUrl, false); !why.empty()) {
    in.fail("privacyPolicyUrl", why);
  }
  s.appId = in.string(root, "appId", "appId");
  if (!sdk::AddressRules::isPackageId(s.appId))
    in.fail("appId", "must be a package id such as com.maker.game");
  s.storePageForm = in.string(root, "storePageForm", "storePageForm");
  const auto at = s.storePageForm.find(kIdPlaceholder);
  if (at == std::string::npos ||
      s.storePageForm.find(kIdPlaceholder, at + 1) != std::string::npos) {
    in.fail("storePageForm", "must hold {id} exactly once");
  }
  if (auto why = addressProblem(s.storePageFor("com.example.app"), true); !why.empty()) {
    in.fail("storePageForm", why);
  }
  s.publisherPageUrl = in.string(root, "publisherPageUrl", "publisherPageUrl");
  if (auto why = addressProblem(s.publisherPageUrl, true); !why.empty()) {
    in.fail("publisherPageUrl", why);
  }

  const json& promo = in.object(root, "promotion", "promotion");
  in.onlyKeys(promo, {"enabled", "appId"}, "promotion.");
  s.promotionEnabled = in.boolean(promo, "enabled", "promotion.enabled");
  s.promotedAppId = in.string(promo, "appId", "promotion.appId");
  if (!sdk::AddressRules::isPackageId(s.promotedAppId)) {
    in.fail("promotion.appId", "must be a package id such as com.maker.game");
  }
  return s;
}

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildSettingsError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

BuildSettings BuildSettings::defaults() {
  BuildSettings s;
  s.bannerAdUnitId = "test-banner";
  s.interstitialAdUnitId = "test-interstitial";
  s.rewardedAdUnitId = "test-rewarded";
  s.privacyPolicyUrl = "https://coverpoint.example.com/privacy";
  s.appId = "com.coverpoint.game";
  s.storePageForm = "market://details?id={id}";
  s.publisherPageUrl = "market://search?q=pub:Coverpoint";
  s.promotedAppId = "com.coverpoint.sniper";
  return s;
}

}  // namespace cp
