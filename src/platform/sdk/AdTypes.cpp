/*
 * Turns an ad state into a fixed lower-case word; the views point at string literals, so they stay
 * valid for the whole run.
 */
#include "platform/sdk/AdTypes.h"

namespace cp::sdk {

std::string_view toString(AdState state) {
  switch (state) {
    case AdState::none:
      return "none";
    case AdState::loading:
      return "loading";
    case AdState::loaded:
      return "loaded";
    case AdState::failed:
      return "failed";
    case AdState::shown:
      return "shown";
    case AdState::hidden:
      return "hidden";
    case AdState::closed:
      return "closed";
    case AdState::destroyed:
      return "destroyed";
  }
  // Reached only by a value that matches no enumerator.
  return "none";
}

}  // namespace cp::sdk
