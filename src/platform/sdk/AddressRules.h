#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp::sdk {

// Which addresses the game may hand to the desktop, and which package ids it may look up.
//
// Allowed: https addresses with a host name (optional port, no user part), and the two store
// addresses the menus use, market://details?id=<package id> and market://search?q=pub:<name>.
// Characters are held to RFC 3986's set, less ! $ ' ( ) * [ ]: the opener is a shell script
// that passes the address on to programs of the desktop's choosing, and none of the addresses
// the game opens needs a character a shell would expand. & ; = + , stay for query strings.
// Percent escapes must be well formed and may not encode a control character.
class AddressRules {
 public:
  static constexpr std::size_t kMaxUrlLength = 2048;
  static constexpr std::size_t kMaxPackageIdLength = 255;
  static constexpr std::size_t kMaxPublisherNameLength = 100;

  // Empty when the address may be opened; otherwise the reason it may not.
  static std::string checkUrl(std::string_view url);
  // [A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+ : two segments at least, no path parts.
  static bool isPackageId(std::string_view id);
  // Letters, digits and . _ - + (a + is a space in a query).
  static bool isPublisherName(std::string_view name);
};

}  // namespace cp::sdk
