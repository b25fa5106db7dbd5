/*
 * Checks DecodeUtf8 on valid, malformed and cut-off bytes, looking at both the UTF-16 text and the
 * number of replacements. The table gives exact results for single sequences, and the prefix test
 * then checks bounds that hold wherever a text is cut. The last test covers the call without a
 * counter.
 */
#include "scanner/tanzelot/engine/strings/utf8_to_utf16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tanz {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string expected;
  // Counts repairs, not U+FFFD characters in the result: EF BF BD decodes to U+FFFD with a count
  // of 0.
  std::size_t replacements;
};

std::vector<DecodeCase> DecodeCases() {
  using namespace std::string_literals;
  // A truncated but so far valid start is replaced as one unit, so E8 A1 before '=' gives one
  // U+FFFD and the '=' survives. Where the second byte cannot follow the lead, each byte is
  // replaced by itself: E0 80 AF gives three.
  return {
      // valid input
      {"Empty", ""s, u"", 0},
      {"Ascii", "STR_A=x"s, u"STR_A=x", 0},
      {"NulKept", "a\0b"s, u"a\u0000b"s, 0},
      {"TwoBytes", "\xC3\xA9"s, u"\u00E9", 0},
      {"ThreeBytes", "\xE8\xA1\xA8"s, u"\u8868", 0},
      {"FourBytesAsPair", "\xF0\x9F\x98\x80"s, u"\U0001F600", 0},
      {"HighestCodePoint", "\xF4\x8F\xBF\xBF"s, u"\U0010FFFF", 0},
      {"EncodedReplacementIsNoError", "\xEF\xBF\xBD"s, u"\uFFFD", 0},
      {"LastBeforeSurrogates", "\xED\x9F\xBF"s, u"\uD7FF", 0},
      {"FirstAfterSurrogates", "\xEE\x80\x80"s, u"\uE000", 0},
      // overlong forms
      {"OverlongSlashC0", "\xC0\xAF"s, u"\uFFFD\uFFFD", 2},
      {"OverlongC1", "\xC1\xBF"s, u"\uFFFD\uFFFD", 2},
      {"OverlongThreeBytes", "\xE0\x80\xAF"s, u"\uFFFD\uFFFD\uFFFD", 3},
      {"OverlongFourBytes", "\xF0\x80\x80\xAF"s, u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
      // surrogates and beyond U+10FFFF
      {"HighSurrogate", "\xED\xA0\x80"s, u"\uFFFD\uFFFD\uFFFD", 3},
      {"LowSurrogate", "\xED\xBF\xBF"s, u"\uFFFD\uFFFD\uFFFD", 3},
      {"AboveMaxF4", "\xF4\x90\x80\x80"s, u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
      {"AboveMaxF5", "\xF5\x80\x80\x80"s, u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
      {"LeadFE", "\xFE"s, u"\uFFFD", 1},
      {"LeadFF", "\xFF"s, u"\uFFFD", 1},
      // stray and truncated sequences
      {"StrayContinuation", "a\x80z"s, u"a\uFFFDz", 1},
      {"TruncatedAtEnd", "x\xE8\xA1"s, u"x\uFFFD", 1},
      {"TruncatedFourAtEnd", "\xF0\x9F\x98"s, u"\uFFFD", 1},
      {"TruncatedBeforeAscii", "\xE8\xA1=v"s, u"\uFFFD=v", 1},
      {"TruncatedBeforeNewLead", "\xC3\xE8\xA1\xA8"s, u"\uFFFD\u8868", 1},
      {"LeadAloneAtEnd", "\xC3"s, u"\uFFFD", 1},
  };
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, DecodesOrReplaces) {
  const DecodeCase& c = GetParam();
  // Starts at a value no case expects, so a decoder that leaves the counter unwritten fails even
  // where 0 is right.
  std::size_t replacements = 999;
  EXPECT_EQ(DecodeUtf8(c.bytes, &replacements), c.expected);
  EXPECT_EQ(replacements, c.replacements);
}

INSTANTIATE_TEST_SUITE_P(Strings, DecodeUtf8Test, ::testing::ValuesIn(DecodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// Every prefix of a multi-byte text, each in a heap block of exactly its size, so that
// the address sanitizer catches any read past the end.
TEST(DecodeUtf8, EveryCutOfAMultiByteTextStaysInsideTheInput) {
  // One character each of two, three and four bytes between two ASCII letters, 11 bytes in all.
  const std::string text = "a\xC3\xA9\xE8\xA1\xA8\xF0\x9F\x98\x80z";
  for (std::size_t length = 0; length <= text.size(); ++length) {
    SCOPED_TRACE(length);
    std::unique_ptr<char[]> exact(new char[length == 0 ? 1 : length]);
    std::memcpy(exact.get(), text.data(), length);
    std::size_t replacements = 999;
    std::u16string decoded = DecodeUtf8(std::string_view(exact.get(), length), &replacements);
    // Just the last character can be incomplete, so a cut causes at most one replacement: 8 bytes
    // end in F0 9F and give one.
    EXPECT_LE(replacements, 1u);
    // No sequence yields more UTF-16 units than it has bytes; the four-byte one gives two.
    EXPECT_LE(decoded.size(), length);
  }
}

TEST(DecodeUtf8, ReplacementCountIsOptional) {
  EXPECT_EQ(DecodeUtf8("\x80"), u"\uFFFD");
}

}  // namespace
}  // namespace tanz
