/*
 * Pins down which pairs of type code and raw bytes decode into a number, a text or four doubles,
 * and which are turned down. Tables supply the bytes, and each decode starts from an output
 * holding a marker (4242, "keep" or 7), so a rejected value that still wrote something would show
 * up. Encoding is checked for strings only.
 */
#include "scanner/tanzelot/engine/settings/registry_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace tanzelot;

// The pointer is good only while the string lives and stays unchanged.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(RegistryValues, DwordOnlyFromFourByteDwords) {
  // Lengths are given because the bytes contain zeros. The lowest byte comes first: 0x2c + 0x01 *
  // 256 = 44 + 256 = 300. The binary row repeats these bytes, so only its type can be the cause of
  // the rejection.
  struct Case {
    const char* label;
    uint32_t type;
    std::string bytes;
    bool ok;
    int32_t value;
  } const kCases[] = {
      {"dword", regtype::kDword, std::string("\x2c\x01\x00\x00", 4), true, 300},
      {"negative", regtype::kDword, std::string("\xff\xff\xff\xff", 4), true, -1},
      {"text where a dword is expected", regtype::kString, std::string("300\0", 4), false, 0},
      {"binary of four bytes", regtype::kBinary, std::string("\x2c\x01\x00\x00", 4), false, 0},
      {"short dword", regtype::kDword, std::string("\x2c\x01", 2), false, 0},
      {"long dword", regtype::kDword, std::string(8, '\x01'), false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    int32_t out = 4242;
    EXPECT_EQ(DecodeDword(c.type, U(c.bytes), c.bytes.size(), &out), c.ok);
    EXPECT_EQ(out, c.ok ? c.value : 4242);
  }
}

TEST(RegistryValues, StringsWithAndWithoutTheirNul) {
  struct Case {
    const char* label;
    uint32_t type;
    std::string bytes;
    bool ok;
    const char* text;
  } const kCases[] = {
      {"terminated", regtype::kString, std::string("abc\0", 4), true, "abc"},
      {"stored without NUL", regtype::kString, "abc", true, "abc"},
      {"empty as one NUL", regtype::kString, std::string("\0", 1), true, ""},
      {"empty data", regtype::kString, "", true, ""},
      {"text before an inner NUL", regtype::kString, std::string("ab\0cd", 5), true, "ab"},
      {"dword where text is expected", regtype::kDword, std::string("abcd", 4), false, "keep"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string out = "keep";
    EXPECT_EQ(DecodeString(c.type, U(c.bytes), c.bytes.size(), &out), c.ok);
    EXPECT_EQ(out, c.text);
  }
  // The terminator is always stored, so three letters take four bytes and an empty text takes one.
  EXPECT_EQ(EncodeString("abc"), std::string("abc\0", 4));
  EXPECT_EQ(EncodeString(""), std::string("\0", 1));
}

TEST(RegistryValues, BinaryNeedsThirtyTwoBytesOfFiniteDoubles) {
  const double good[4] = {1.5, 2.5, 210.0, 297.0};
  const std::string bytes(reinterpret_cast<const char*>(good), 32);
  double out[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(DecodeBinary32(regtype::kBinary, U(bytes), 32, out));
  EXPECT_EQ(std::memcmp(out, good, 32), 0);

  struct Bad {
    const char* label;
    uint32_t type;
    std::string bytes;
  };
  double withNan[4] = {0, 0, std::numeric_limits<double>::quiet_NaN(), 1};
  double withInf[4] = {0, std::numeric_limits<double>::infinity(), 1, 1};
  // The dword row carries the good bytes, so its type alone must fail. NaN sits in the third place
  // and infinity in the second, so checking just the first double would not be enough.
  const Bad kBad[] = {
      {"two bytes", regtype::kBinary, "\x01\x02"},
      {"eight bytes", regtype::kBinary, std::string(8, '\0')},
      {"forty bytes", regtype::kBinary, std::string(40, '\0')},
      {"dword type", regtype::kDword, bytes},
      {"NaN", regtype::kBinary, std::string(reinterpret_cast<const char*>(withNan), 32)},
      {"infinity", regtype::kBinary, std::string(reinterpret_cast<const char*>(withInf), 32)},
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.label);
    double keep[4] = {7, 7, 7, 7};
    EXPECT_FALSE(DecodeBinary32(b.type, U(b.bytes), b.bytes.size(), keep));
    // Nothing may be written before all four doubles have passed: copying while checking would
    // already have changed keep[0] when the NaN at index 2 turns up.
    EXPECT_EQ(keep[0], 7);
    EXPECT_EQ(keep[3], 7);
  }
}

}  // namespace
