#include "flow/BuildSettings.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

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

bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

// Characters allowed after the host: the URL's unreserved and sub-delimiter set, '%' for
// escapes, and the path and query separators. No spaces, quotes, backslashes or controls, so
// an address can never be more than an address wherever it ends up.
bool isAddressChar(char c) {
  if (isUnreserved(c)) return true;
  for (char allowed : std::string_view("/?#[]@!$&()*+,;=:%")) {
    if (c == allowed) return true;
  }
  return false;
}

// Empty when `url` is an https:// address (or, when allowed, a market:// one), else why not.
std::string addressProblem(std::string_view url, bool allowMarket) {
  constexpr std::string_view kHttps = "https://";
  constexpr std::string_view kMarket = "market://";
  std::string_view rest;
  if (url.starts_with(kHttps)) {
    rest = url.substr(kHttps.size());
    const auto hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty()) return "has no host";
    for (char c : host) {
      if (!isUnreserved(c) || c == '_' || c == '~') return "has a bad character in its host";
    }
    if (host.front() == '.' || host.back() == '.' || host.find('.') == std::string_view::npos) {
      return "has a malformed host";
    }
    rest = hostEnd == std::string_view::npos ? std::string_view{} : rest.substr(hostEnd);
  } else if (allowMarket && url.starts_with(kMarket)) {
    rest = url.substr(kMarket.size());
    if (rest.empty() || !(rest.front() >= 'a' && rest.front() <= 'z')) {
      return "has no store action after market://";
    }
  } else {
    return allowMarket ? "must start with https:// or market://" : "must start with https://";
  }
  for (char c : rest) {
    if (!isAddressChar(c)) return "has a character that does not belong in an address";
  }
  return {};
}

// Package identifiers: two or more dot-separated parts, each a letter followed by letters,
// digits or underscores.
bool isPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int parts = 0;
  std::size_t start = 0;
  while (start <= id.size()) {
    const auto dot = id.find('.', start);
    const std::string_view part =
        id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    const char first = part.front();
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    for (char c : part) {
      if (!(isUnreserved(c) && c != '-' && c != '.' && c != '~')) return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts >= 2;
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
  in.onlyKeys(root, {"ads", "privacyPolicyUrl", "appId", "storePageForm", "publisherPageUrl",
                     "promotion"},
              "");

  BuildSettings s;
  const json& ads = in.object(root, "ads", "ads");
  in.onlyKeys(ads, {"bannerUnitId", "interstitialUnitId", "rewardedUnitId", "fillRate",
                    "loadSeconds"},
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

  s.privacyPolicyUrl = in.string(root, "privacyPolicyUrl", "privacyPolicyUrl");
  if (auto why = addressProblem(s.privacyPolicyUrl, false); !why.empty()) {
    in.fail("privacyPolicyUrl", why);
  }
  s.appId = in.string(root, "appId", "appId");
  if (!isPackageId(s.appId)) in.fail("appId", "must be a package id such as com.maker.game");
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
  if (!isPackageId(s.promotedAppId)) {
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
