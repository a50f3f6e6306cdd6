/*
 * Tells whether a name is already taken in the settings store, by comparing it with the tables of
 * fixed keys and with the star names made at run time.
 */
#include "state/PrefKeys.h"

#include <algorithm>
#include <cctype>

#include "state/ControlBindings.h"
#include "state/PadBindings.h"

namespace cp::keys {

bool isReserved(std::string_view name) {
  const auto same = [name](const auto& key) { return key.name == name; };
  if (std::any_of(kFixedIntKeys.begin(), kFixedIntKeys.end(), same) ||
      std::any_of(kFixedFloatKeys.begin(), kFixedFloatKeys.end(), same) ||
      std::any_of(kBindingKeys.begin(), kBindingKeys.end(), same) ||
      std::any_of(kPadBindingKeys.begin(), kPadBindingKeys.end(), same)) {
    return true;
  }
  // The prefix alone does not match here: "Stars" fails the size test, "Stars7" passes both, and
  // "Stars7b" fails on its last character.
  if (name.size() > kStarsPrefix.size() && name.substr(0, kStarsPrefix.size()) == kStarsPrefix) {
    const std::string_view digits = name.substr(kStarsPrefix.size());
    return std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
  }
  return false;
}

}  // namespace cp::keys
