/*
 * Checks the three validators of AddressRules against tables of accepted and refused strings.
 * checkUrl answers with an empty string for an address it accepts and with a reason otherwise, so
 * the tests look for either emptiness or a fragment of that text. isPackageId and isPublisherName
 * give a plain yes or no for the values that market addresses carry, which is why bad ids and
 * names also turn up in the address table. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/AddressRules.h"

namespace cp::sdk {
namespace {

// The list marks edges that must stay open: an upper-case scheme and host, a trailing dot on the
// host, an explicit port, an IPv4 literal and a complete percent escape such as %20.
TEST(AddressRules, AcceptsHttpsAndTheTwoStoreAddresses) {
  const std::vector<std::string> good = {
      "https://example.com",
      "https://example.com/",
      "https://play.google.com/store/apps/details?id=com.coverpoint.game&hl=en",
      "https://www.example.com:8443/privacy-policy.html#top",
      "HTTPS://Example.COM/x",
      "https://example.com/a%20b",
      "https://example.com./x",
      "https://example.com/a;b?x=1&y=2,3+4~5",
      "https://10.0.0.1/",
      "market://details?id=com.coverpoint.game",
      "market://search?q=pub:Plim+Games",
  };
  for (const auto& url : good) {
    EXPECT_EQ(AddressRules::checkUrl(url), "") << url;
  }
}

TEST(AddressRules, RefusesEverythingElseWithAReason) {
  struct Case {
    std::string url;
    std::string reason;  // part of the reason given
  };
  const std::vector<Case> bad = {
      {"", "empty address"},
      {"example.com", "no scheme"},
      {"//example.com", "no scheme"},
      {"http://example.com", "scheme 'http' not allowed"},
      {"javascript:alert(1)", "scheme 'javascript' not allowed"},
      {"file:///etc/passwd", "scheme 'file' not allowed"},
      {"intent://x#Intent;end", "scheme 'intent' not allowed"},
      // Shell metacharacters: nothing here goes near a shell, but the opener's scripts might.
      {"https://x.com/$(rm -rf ~)", "character '$' not allowed"},
      {"https://x.com/`id`", "character '`' not allowed"},
      {"https://x.com/'q'", "character ''' not allowed"},
      {"https://x.com/a|b", "character '|' not allowed"},
      {"https://x.com/<script>", "character '<' not allowed"},
      {"https://x.com/a\\b", "character '\\' not allowed"},
      {"https://x.com/a\"b", "character '\"' not allowed"},
      {"https://[::1]/", "character '[' not allowed"},
      {"https://x.com/a b", "space at 15"},
      {"https://x.com/\nfoo", "control character at 14"},
      {"https://x.com/\tfoo", "control character"},
      {std::string("https://x.com/\0", 15), "control character"},
      {"https://x.com/\x7f", "control character"},
      {"https://x.com/caf\xc3\xa9", "non-ASCII byte"},
      {"https://x.com/%0a", "escaped control character"},
      {"https://x.com/%7F", "escaped control character"},
      {"https://x.com/%zz", "bad percent escape"},
      {"https://x.com/%4", "bad percent escape"},
      {"https://", "no host"},
      {"https:///path", "no host"},
      {"https:example.com", "no host"},
      {"https://:443/", "no host"},
      {"https://user@x.com/", "user part not allowed"},
      {"https://x.com:0/", "bad port"},
      {"https://x.com:99999/", "bad port"},
      {"https://x.com:/", "bad port"},
      {"https://x.com:80a/", "bad port"},
      {"https://-x.com/", "bad host name"},
      {"https://x..com/", "bad host name"},
      {"https://x_y.com/", "bad host name"},
      {"https://x.com%2f.evil/", "bad host name"},
      {"https://" + std::string(64, 'a') + ".com/", "bad host name"},
      {"https://x.com/" + std::string(2100, 'a'), "longer than 2048"},
      {"market://details?id=../x", "bad package id"},
      {"market://details?id=com", "bad package id"},
      {"market://details?id=com.x&y=1", "bad package id"},
      {"market://details?id=", "bad package id"},
      {"market://search?q=pub:", "bad publisher name"},
      {"market://search?q=pub:a;rm", "bad publisher name"},
      {"market://launch?id=com.x", "not a store details or publisher address"},
      {"MARKET://details?id=com.x", "not a store details or publisher address"},
  };
  for (const auto& c : bad) {
    const std::string reason = AddressRules::checkUrl(c.url);
    // No expected fragment is empty, so an address accepted by mistake, whose reason is "", fails
    // here too.
    EXPECT_NE(reason.find(c.reason), std::string::npos)
        << "url: " << c.url << "\nreason: " << reason;
  }
}

TEST(AddressRules, PackageIds) {
  // The accepted ids have two or more parts joined by dots, each starting with a letter; digits
  // and underscores may follow.
  for (const std::string id : {"com.coverpoint.game", "a.b", "Com.X_1.y2", "org.example_app.G"}) {
    EXPECT_TRUE(AddressRules::isPackageId(id)) << id;
  }
  // The last entry is 256 characters long and well formed otherwise, so it probes length alone.
  const std::vector<std::string> bad = {
      "",        "com",           "com.",    ".com.x",  "com..x",
      "1com.x",  "com.1x",        "com._x",  "com.x-y", "../x",
      "com/x.y", "com.x/../../y", "com.x y", "com.x\n", "a." + std::string(254, 'b'),
  };
  for (const auto& id : bad) EXPECT_FALSE(AddressRules::isPackageId(id)) << id;
}

TEST(AddressRules, PublisherNames) {
  for (const std::string name : {"Plim+Games", "Plim_Games-2.0", "x"}) {
    EXPECT_TRUE(AddressRules::isPublisherName(name)) << name;
  }
  // An escaped space is refused just like a raw one.
  for (const std::string name : {"", "a b", "a;b", "a/b", "a%20b", "a&b"}) {
    EXPECT_FALSE(AddressRules::isPublisherName(name)) << name;
  }
  EXPECT_FALSE(AddressRules::isPublisherName(std::string(101, 'a')));
}

}  // namespace
}  // namespace cp::sdk
