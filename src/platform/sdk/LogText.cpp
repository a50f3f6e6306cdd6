/*
 * Escapes text byte by byte into one bounded string of printable ASCII, escaping the backslash too
 * so that escapes stay unambiguous.
 */
#include "platform/sdk/LogText.h"

namespace cp::sdk {

std::string LogText::printable(std::string_view text, std::size_t maxLength) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() < maxLength ? text.size() : maxLength);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool plain = byte >= 0x20 && byte < 0x7f && byte != '\\';
    const std::size_t width = plain ? 1 : 4;
    // Checked before appending, so an escape is never split: with maxLength 5, "ab" plus a newline
    // gives "ab...".
    if (out.size() + width > maxLength) {
      out += "...";
      return out;
    }
    if (plain) {
      out += ch;
    } else {
      out += '\\';
      out += 'x';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

}  // namespace cp::sdk
