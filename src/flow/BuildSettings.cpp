/*
 * Turns the build settings text into a BuildSettings whose fields have been checked. load reads
 * the file and passes its text to parse, which hands the document's root to read; there each value
 * is stored, then tested, and a bad one is reported through its own field so that the error names
 * it. defaults fills the struct directly and skips these checks.
 */
#include "flow/BuildSettings.h"

#include "platform/data/DataDocument.h"
#include "platform/sdk/AddressRules.h"

namespace cp {

namespace {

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

// Accepts 1 to 200 bytes of visible ASCII; spaces, control characters, DEL and all non-ASCII bytes
// are refused.
bool isAdUnitId(std::string_view id) {
  if (id.empty() || id.size() > 200) return false;
  for (char c : id) {
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
  }
  return true;
}

}  // namespace

// Fills the first placeholder only, and returns a form without one unchanged. With
// "com.coverpoint.game", a form ending in "id={id}" ends in "id=com.coverpoint.game".
std::string BuildSettings::storePageFor(std::string_view id) const {
  std::string page = storePageForm;
  const auto at = page.find(kIdPlaceholder);
  if (at != std::string::npos) page.replace(at, kIdPlaceholder.size(), id);
  return page;
}

BuildSettings BuildSettings::parse(std::string_view text, const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& root) { return read(root); });
}

BuildSettings BuildSettings::read(const DataField& root) {
  BuildSettings s;
  const DataField ads = root["ads"];
  for (auto [key, out] : {std::pair{"bannerUnitId", &s.bannerAdUnitId},
                          std::pair{"interstitialUnitId", &s.interstitialAdUnitId},
                          std::pair{"rewardedUnitId", &s.rewardedAdUnitId}}) {
    const DataField id = ads[key];
    *out = id.asString();
    if (!isAdUnitId(*out)) id.fail("must be a non-empty id without spaces");
  }
  // The struct's own initial values serve as fallbacks, so those defaults are kept in one place;
  // the last two numbers are the accepted range.
  s.adFillRate = ads.doubleOr("fillRate", s.adFillRate, 0.0, 1.0);
  s.adLoadSeconds = ads.doubleOr("loadSeconds", s.adLoadSeconds, 0.0, 60.0);
  s.adTestPanel = ads.boolOr("testPanel", s.adTestPanel);

  const DataField privacy = root["privacyPolicyUrl"];
  s.privacyPolicyUrl = privacy.asString();
  if (auto why = addressProblem(s.privacyPolicyUrl, false); !why.empty()) privacy.fail(why);
  const DataField appId = root["appId"];
  s.appId = appId.asString();
  if (!sdk::AddressRules::isPackageId(s.appId)) {
    appId.fail("must be a package id such as com.maker.game");
  }
  const DataField form = root["storePageForm"];
  s.storePageForm = form.asString();
  // The second search starts just past the first hit. A second placeholder has to be refused
  // because storePageFor would leave it unfilled in the address.
  const auto at = s.storePageForm.find(kIdPlaceholder);
  if (at == std::string::npos ||
      s.storePageForm.find(kIdPlaceholder, at + 1) != std::string::npos) {
    form.fail("must hold {id} exactly once");
  }
  // The form is not yet an address while it holds the placeholder, so it is checked with a sample
  // id filled in. This needs storePageForm to be set already.
  if (auto why = addressProblem(s.storePageFor("com.example.app"), true); !why.empty()) {
    form.fail(why);
  }
  const DataField publisher = root["publisherPageUrl"];
  s.publisherPageUrl = publisher.asString();
  if (auto why = addressProblem(s.publisherPageUrl, true); !why.empty()) publisher.fail(why);

  const DataField promo = root["promotion"];
  s.promotionEnabled = promo["enabled"].asBool();
  const DataField promoted = promo["appId"];
  s.promotedAppId = promoted.asString();
  // Checked even when the promotion is disabled, so switching it on later cannot bring in a
  // malformed id.
  if (!sdk::AddressRules::isPackageId(s.promotedAppId)) {
    promoted.fail("must be a package id such as com.maker.game");
  }
  return s;
}

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
  return parse(DataDocument::readFile(file), file.string());
}

// These values never pass through read, so a rule added there must be matched here by hand. Fill
// rate, load time and both switches keep their initial values.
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
