/*
 * Decides whether an address may be opened, and answers with an empty string or the reason it may
 * not. checkUrl first settles length and scheme, then checks every byte of the address, and only
 * then hands https addresses to the host checks and market addresses to the store checks. The
 * later checks rely on that order: they see only allowed ASCII characters and look at structure
 * alone. Nothing here keeps state, so calls do not affect each other.
 */
#include "platform/sdk/AddressRules.h"

#include <algorithm>
#include <cctype>

#include "platform/sdk/LogText.h"

namespace cp::sdk {

namespace {

constexpr std::string_view kStoreDetails = "market://details?id=";
constexpr std::string_view kStoreSearch = "market://search?q=pub:";
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The argument must already have passed isHex. Setting bit 0x20 folds upper case onto lower, so
// 'F' becomes 'f' and gives 5 + 10 = 15.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool allowedUrlChar(char c) {
  if (isAlpha(c) || isDigit(c)) return true;
  constexpr std::string_view kMarks = "-._~:/?#@&+,;=%";
  return kMarks.find(c) != std::string_view::npos;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Empty or the reason: every byte in the allowed set, escapes well formed.
std::string checkCharacters(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    // Compared as unsigned because plain char may be signed, and a byte such as 0xC3 would then be
    // negative and be reported as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "control character at " + std::to_string(i);
    if (c == ' ') return "space at " + std::to_string(i);
    if (byte >= 0x80) return "non-ASCII byte at " + std::to_string(i);
    if (!allowedUrlChar(c)) return std::string("character '") + c + "' not allowed";
    if (c == '%') {
      // Both digits must lie inside the text: an address ending in "%4" has i + 2 equal to its
      // size and is refused before url[i + 2] is read.
      if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])) {
        return "bad percent escape at " + std::to_string(i);
      }
      // "%0A" gives 0 * 16 + 10 = 10, below 0x20, so an escaped line feed is refused just as a raw
      // one is.
      const int value = hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]);
      if (value < 0x20 || value == 0x7f) return "escaped control character at " + std::to_string(i);
      // Steps over the two digits; the loop's own increment passes the last of them.
      i += 2;
    }
  }
  return {};
}

bool isHostLabel(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabelLength) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '-'; });
}

std::string checkAuthority(std::string_view authority) {
  if (authority.empty()) return "no host";
  // Looked for before the port is split off, since in "user:pw@host" the first colon belongs to
  // the user part.
  if (authority.find('@') != std::string_view::npos) return "user part not allowed";
  std::string_view host = authority;
  if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    // At most five digits get through, so the stoi below can neither throw nor overflow; 99999
    // reaches it and fails the range check instead.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) {
      return "bad port";
    }
    const int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return "bad port";
  }
  if (host.empty()) return "no host";
  if (host.size() > kMaxHostLength) return "host too long";
  // One trailing dot is the fully qualified form of the same name.
  if (host.back() == '.') host.remove_suffix(1);
  // A host of just "." is empty by now. The loop still runs once, takes an empty label and refuses
  // it, as it does the gap in "a..b".
  std::size_t start = 0;
  while (true) {
    const auto dot = host.find('.', start);
    const auto label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    if (!isHostLabel(label)) return "bad host name";
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

// What follows "https://": the authority runs to the first / ? or #.
std::string checkHttps(std::string_view rest) {
  // "example.com:8443/a?b" yields the authority "example.com:8443". With no delimiter
  // find_first_of returns npos and the whole rest is the authority. An @ after the first slash is
  // outside it and stays allowed.
  return checkAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

std::string checkStore(std::string_view url) {
  // The prefix must match exactly and everything after it must be the id, so a further parameter
  // such as "&x=1" fails the id check.
  if (url.substr(0, kStoreDetails.size()) == kStoreDetails) {
    return AddressRules::isPackageId(url.substr(kStoreDetails.size())) ? std::string()
                                                                       : "bad package id";
  }
  if (url.substr(0, kStoreSearch.size()) == kStoreSearch) {
    return AddressRules::isPublisherName(url.substr(kStoreSearch.size())) ? std::string()
                                                                          : "bad publisher name";
  }
  return "not a store details or publisher address";
}

}  // namespace

std::string AddressRules::checkUrl(std::string_view url) {
  if (url.empty()) return "empty address";
  if (url.size() > kMaxUrlLength) return "longer than " + std::to_string(kMaxUrlLength);

  const auto colon = url.find(':');
  const std::string_view scheme = url.substr(0, colon);
  const bool schemeShaped = colon != std::string_view::npos && !scheme.empty() &&
                            isAlpha(scheme.front()) &&
                            std::all_of(scheme.begin(), scheme.end(), [](char c) {
                              return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
                            });
  if (!schemeShaped) return "no scheme";
  const bool https = equalsNoCase(scheme, "https");
  if (!https && !equalsNoCase(scheme, "market")) {
    // The scheme is caller text not yet through the character check, and it may be long, so it
    // goes into the reason through LogText with a limit of 40.
    return "scheme '" + LogText::printable(scheme, 40) + "' not allowed";
  }

  if (std::string reason = checkCharacters(url); !reason.empty()) return reason;
  if (!https) return checkStore(url);
  // For "https:" the start equals the size, which substr accepts and answers with an empty view.
  // Once "//" has matched, colon + 3 is within the text as well.
  if (url.substr(colon + 1, 2) != "//") return "no host";
  return checkHttps(url.substr(colon + 3));
}

bool AddressRules::isPackageId(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackageIdLength) return false;
  std::size_t segments = 0;
  bool segmentStart = true;
  // segmentStart means the next character must be a letter. "com.a1" counts c and a as starts,
  // giving two segments; "a..b" fails on its second dot.
  for (const char c : id) {
    if (segmentStart) {
      if (!isAlpha(c)) return false;
      segmentStart = false;
      ++segments;
    } else if (c == '.') {
      segmentStart = true;
    } else if (!isAlpha(c) && !isDigit(c) && c != '_') {
      return false;
    }
  }
  // A trailing dot leaves segmentStart set, so "com.game." is refused even though it has two
  // segments.
  return !segmentStart && segments >= 2;
}

bool AddressRules::isPublisherName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPublisherNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return isAlpha(c) || isDigit(c) || c == '.' || c == '_' || c == '-' || c == '+';
  });
}

}  // namespace cp::sdk
