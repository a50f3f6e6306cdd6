// The build settings, and the store pages formed from what they hold.
#include "FuzzData.h"
#include "flow/BuildSettings.h"
#include "platform/data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  try {
    const cp::BuildSettings s =
        cp::BuildSettings::parse(cp::fuzz::textOf(data, size), "build-settings.json");
    (void)s.ownStorePage();
    (void)s.promotedStorePage();
  } catch (const cp::DataError&) {
  }
  return 0;
}
