// The address edit's key filter: the characters that reach the edit as they are typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzzurovo/edit/address_key_filter.h"

namespace tanzzurovo {
namespace {

// Lead bytes of code page 932, as IsDBCSLeadByte answers there.
bool Cp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

constexpr AddressKeyFilters kIpv4{true, false};
constexpr AddressKeyFilters kIpv6{false, true};
constexpr AddressKeyFilters kBoth{true, true};
constexpr AddressKeyFilters kNone{false, false};

// The characters, in order, that a sequence of WM_CHAR leaves in the edit.
std::string Typed(const std::vector<unsigned>& keys, AddressKeyFilters filters, LeadBytePredicate lead = Cp932LeadByte) {
  AddressKeyState state;
  std::string accepted;
  for (unsigned key : keys) {
    if (AcceptAddressKey(&state, key, filters, lead)) accepted += static_cast<char>(key);
  }
  return accepted;
}

struct Case {
  const char* name;
  std::vector<unsigned> keys;
  AddressKeyFilters filters;
  std::string expected;
};

const Case kCases[] = {
    {"ipv4 drops the letter", {'1', '9', '2', '.', 'a', '1'}, kIpv4, "192.1"},
    {"ipv6 takes hex of either case", {'F', 'e', '8', '0', ':', ':', '1'}, kIpv6, "Fe80::1"},
    {"ipv6 drops g, dot and blank", {'f', 'g', '.', ' ', 'G', '0'}, kIpv6, "f0"},
    {"ipv6 wins over ipv4", {'a', '.', ':'}, kBoth, "a:"},
    {"ipv4 drops colon", {'1', ':', '2'}, kIpv4, "12"},
    // editing keys
    {"ipv4: backspace, copy and paste pass, cut does not",
     {keychar::kBackspace, keychar::kCtrlC, keychar::kCtrlV, keychar::kCtrlX}, kIpv4,
     std::string{char(keychar::kBackspace), char(keychar::kCtrlC), char(keychar::kCtrlV)}},
    {"ipv6: backspace, copy and paste pass, cut does not",
     {keychar::kCtrlX, keychar::kBackspace, keychar::kCtrlC, keychar::kCtrlV}, kIpv6,
     std::string{char(keychar::kBackspace), char(keychar::kCtrlC), char(keychar::kCtrlV)}},
    {"ipv4 drops Enter, Tab and Escape characters", {'\r', '\t', 27, '1'}, kIpv4, "1"},
    // double-byte characters: the lead byte and whatever follows it are dropped
    {"lead byte then a letter, ipv6", {0x82, 'a'}, kIpv6, ""},
    {"lead byte then a digit, ipv4", {0x82, '1', '2'}, kIpv4, "2"},
    {"lead byte then a hex digit, no filter", {0x82, 'a', 'b'}, kNone, "b"},
    {"two double-byte characters in a row", {0x82, 0xA0, 0xE0, '1', '3'}, kIpv4, "3"},
    {"a lead byte as trail byte is dropped, not taken as a lead", {0x82, 0x82, '4'}, kIpv4, "4"},
    // no filter: every single-byte character
    {"no filter", {'x', '!', keychar::kCtrlX, 0xA0}, kNone, std::string{'x', '!', char(keychar::kCtrlX), char(0xA0)}},
};

TEST(AddressKeyFilter, TypedSequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Typed(c.keys, c.filters), c.expected);
  }
}

// With a single-byte code page nothing is a lead byte: 0x82 is just a character.
TEST(AddressKeyFilter, SingleByteCodePage) {
  const LeadBytePredicate none = [](unsigned char) { return false; };
  EXPECT_EQ(Typed({0x82, 'a'}, kIpv6, none), "a");
  EXPECT_EQ(Typed({0x82, 'a'}, kNone, none), std::string("\x82" "a"));
}

// A character code beyond one byte (never a lead byte) goes through the filters.
TEST(AddressKeyFilter, WideCodesAreNoLeadBytes) {
  AddressKeyState state;
  EXPECT_FALSE(AcceptAddressKey(&state, 0x182, kIpv4, Cp932LeadByte));
  EXPECT_FALSE(state.skipNext);
  EXPECT_TRUE(AcceptAddressKey(&state, 0x182, kNone, Cp932LeadByte));
}

}  // namespace
}  // namespace tanzzurovo
