#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/data/DataError.h"

namespace cp {

class DataField;

// The handful of values that differ between builds: the ad-unit ids, the outbound addresses and
// the app ids. Read from data/build-settings.json and checked before anything uses them, so a
// typo fails at start-up with the file and the field named rather than as a dead link later.
struct BuildSettings {
  static constexpr std::string_view kFileName = "build-settings.json";
  static constexpr std::string_view kIdPlaceholder = "{id}";

  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  // Share of ad requests the network fills (1: every one) and how long a load takes.
  double adFillRate = 1.0;
  double adLoadSeconds = 1.0;
  // The developers' ad test panel in the main menu; off in every build players get.
  bool adTestPanel = false;

  std::string privacyPolicyUrl;
  std::string appId;
  // A store details address with "{id}" where the app id goes.
  std::string storePageForm;
  std::string publisherPageUrl;

  bool promotionEnabled = false;
  std::string promotedAppId;

  // The store details page of any app id, formed from storePageForm.
  std::string storePageFor(std::string_view id) const;
  std::string ownStorePage() const { return storePageFor(appId); }
  std::string promotedStorePage() const { return storePageFor(promotedAppId); }

  // Reads and checks a settings file. Throws DataError naming the file and the field.
  static BuildSettings load(const std::filesystem::path& file);
  // The same checks on text already in memory; `origin` names it in errors.
  static BuildSettings parse(std::string_view text, const std::string& origin);
  static BuildSettings read(const DataField& root);
  // Settings that pass every check, for tests and tools that need no file.
  static BuildSettings defaults();
};

}  // namespace cp
