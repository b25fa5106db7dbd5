// The check of a typed address on OK: which texts are addresses, and the text stored.
#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/setip/typed_address.h"

namespace tanzzurovo {
namespace {

// stored == nullptr: refused.
struct Case {
  int protocol;
  const char* text;
  const char* stored;
};

const Case kCases[] = {
    // IPv4, valid
    {kProtocolIpv4, "192.168.0.5", "192.168.0.5"},
    {kProtocolIpv4, "0.0.0.0", "0.0.0.0"},
    {kProtocolIpv4, "255.255.255.255", "255.255.255.255"},
    {kProtocolIpv4, "127.0.0.1", "127.0.0.1"},
    // IPv4, leading zeros: stored as the decimal number the user wrote
    {kProtocolIpv4, "010.1.2.3", "10.1.2.3"},
    {kProtocolIpv4, "192.168.000.005", "192.168.0.5"},
    {kProtocolIpv4, "00.01.002.0", "0.1.2.0"},
    {kProtocolIpv4, "0010.1.2.3", "10.1.2.3"},
    {kProtocolIpv4, "1.2.3.000000000000000000000000000000255", "1.2.3.255"},
    // IPv4, refused as before
    {kProtocolIpv4, "192.168.0", nullptr},
    {kProtocolIpv4, "192..168.0.5", nullptr},
    {kProtocolIpv4, "192.168.0.5.1", nullptr},
    {kProtocolIpv4, "", nullptr},
    {kProtocolIpv4, "192.168.0.x", nullptr},
    {kProtocolIpv4, " 192.168.0.5", nullptr},
    {kProtocolIpv4, "192.168.0.5 ", nullptr},
    {kProtocolIpv4, "fe80::1", nullptr},
    // IPv4, passed before and refused now: empty parts, numbers above 255
    {kProtocolIpv4, ".1.2.3", nullptr},
    {kProtocolIpv4, "1.2.3.", nullptr},
    {kProtocolIpv4, "1.2..3", nullptr},
    {kProtocolIpv4, "...", nullptr},
    {kProtocolIpv4, "999.1.2.3", nullptr},
    {kProtocolIpv4, "1.2.3.256", nullptr},
    {kProtocolIpv4, "1.2.3.0256", nullptr},
    {kProtocolIpv4, "1.2.3.99999999999999999999", nullptr},
    // IPv6, valid, stored in lower case
    {kProtocolIpv6, "fe80:0:0:0:0:0:0:1", "fe80:0:0:0:0:0:0:1"},
    {kProtocolIpv6, "fe80::1:2:3:4:5", "fe80::1:2:3:4:5"},
    {kProtocolIpv6, "FE80::1:2:3:4:5", "fe80::1:2:3:4:5"},
    {kProtocolIpv6, "FfFf:0DB8:0:0:0:0:0:1", "ffff:0db8:0:0:0:0:0:1"},
    {kProtocolIpv6, "::2:3:4:5:6", "::2:3:4:5:6"},
    {kProtocolIpv6, "1:2:3:4:5::", "1:2:3:4:5::"},
    {kProtocolIpv6, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    // IPv6, refused as before
    {kProtocolIpv6, "fe80::1", nullptr},  // valid, but only two colons
    {kProtocolIpv6, "1::2::3", nullptr},
    {kProtocolIpv6, "1::2:3::4", nullptr},
    {kProtocolIpv6, "fe80:::1:2:3:4", nullptr},
    {kProtocolIpv6, "fe80:0:0:0:0:0:0:g", nullptr},
    {kProtocolIpv6, "fe80:0:0:0:0:0:0", nullptr},
    {kProtocolIpv6, "fe80:0:0:0:0:0:0:1:2", nullptr},
    {kProtocolIpv6, "::ffff:1.2.3.4", nullptr},
    {kProtocolIpv6, "", nullptr},
    {kProtocolIpv6, "192.168.0.5", nullptr},
    // IPv6, passed before and refused now: groups of five digits, empty groups
    // outside the pair
    {kProtocolIpv6, "fe800:0:0:0:0:0:0:1", nullptr},
    {kProtocolIpv6, "fe80::10000:2:3:4:5", nullptr},
    {kProtocolIpv6, "00000000000000000000:0:0:0:0:0:0:1", nullptr},
    {kProtocolIpv6, ":1:2:3:4:5:6:7", nullptr},
    {kProtocolIpv6, "1:2:3:4:5:6:7:", nullptr},
    {kProtocolIpv6, ":1::2:3:4:5", nullptr},
    {kProtocolIpv6, "1:2:3:4::5:", nullptr},
    // no protocol chosen (-1) is checked as IPv6, as the box's other item
    {-1, "fe80:0:0:0:0:0:0:1", "fe80:0:0:0:0:0:0:1"},
    {-1, "192.168.0.5", nullptr},
};

TEST(TypedAddress, AddressesAndTheTextStored) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("protocol ") + std::to_string(c.protocol) + " \"" + c.text + "\"");
    const std::optional<std::string> stored = CheckTypedAddress(c.protocol, c.text);
    if (c.stored == nullptr) {
      EXPECT_FALSE(stored.has_value()) << "stored \"" << stored.value_or("") << "\"";
    } else {
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(*stored, c.stored);
    }
  }
}

// Bytes above 0x7F (both bytes of a double-byte character, or a code-page letter) and
// NUL are no address characters.
TEST(TypedAddress, RefusesNonAsciiAndEmbeddedNul) {
  const std::string kTexts[] = {std::string("192.168.0.\x82\x60", 12), std::string("1.2.3.4\0", 8),
                                std::string("fe80:0:0:0:0:0:0:\xe0", 18)};
  for (const std::string& text : kTexts) {
    EXPECT_FALSE(CheckTypedAddress(kProtocolIpv4, text).has_value());
    EXPECT_FALSE(CheckTypedAddress(kProtocolIpv6, text).has_value());
  }
}

TEST(TypedAddress, LongestIpv6TextFitsTheLimit) {
  const std::string longest = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
  EXPECT_LE(longest.size(), kMaxIpv6AddressText);
  EXPECT_FALSE(CheckTypedAddress(kProtocolIpv6, std::string(46, 'f')).has_value());
}

}  // namespace
}  // namespace tanzzurovo
