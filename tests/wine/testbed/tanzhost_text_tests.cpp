// The text forms of tanzhost's output: one line per identity or call, stable for scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testbed/twainhost/call_report.h"
#include "testbed/twainhost/identity_text.h"

namespace {

using tanzhost::CallResult;
using tanzhost::ConditionState;

// Zeroes the whole field, then copies the text without its terminator. The text must be no longer
// than N bytes, and shorter than N if the field is to end in a zero.
template <size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::strlen(text));
}

TEST(IdentityTextTest, FormatsEveryFieldOnOneLine) {
  twain::TW_IDENTITY identity{};
  identity.Id = 4;
  identity.Version.MajorNum = 1;
  identity.Version.MinorNum = 20;
  identity.Version.Language = twain::TWLG_USA;
  identity.Version.Country = twain::TWCY_USA;
  Fill(identity.Version.Info, "1.00");
  identity.ProtocolMajor = 1;
  identity.ProtocolMinor = 9;
  // Printed in decimal: 0x40000000 is 1073741824, and 3 more gives the 1073741827 expected below.
  identity.SupportedGroups = 0x40000003u;
  Fill(identity.Manufacturer, "Maker");
  Fill(identity.ProductFamily, "Family");
  Fill(identity.ProductName, "Some \"Name\"");
  // The leading 2 is the index passed in and has nothing to do with the identity's own Id of 4.
  // Quotes inside the product name come out with a backslash, so a script can still find where the
  // field ends.
  EXPECT_EQ(tanzhost::FormatSourceLine(2, identity),
            "source 2 Id=4 Manufacturer=\"Maker\" ProductFamily=\"Family\" "
            "ProductName=\"Some \\\"Name\\\"\" Version=1.20 Info=\"1.00\" Protocol=1.9 "
            "SupportedGroups=1073741827 Language=13 Country=1");
}

// Quotes and backslashes get a backslash in front; bytes outside printable ASCII become \x and two
// upper-case hex digits. A newline, byte 10, gives \x0A, and 0x7F is escaped as well.
TEST(IdentityTextTest, QuotesFieldsSafely) {
  struct Case {
    const char* name;
    const char* field;
    // The size of the field, passed apart from the text because a full field has no terminator to
    // stop at.
    size_t capacity;
    const char* expected;
  } const kCases[] = {
      {"plain", "Plain Name", 34, "\"Plain Name\""},
      {"empty", "", 34, "\"\""},
      {"quote and backslash", "a\"b\\c", 34, "\"a\\\"b\\\\c\""},
      {"control bytes", "tab\there\nnl", 34, "\"tab\\x09here\\x0Anl\""},
      {"bytes above ASCII", "caf\xE9 \x7F", 34, "\"caf\\xE9 \\x7F\""},
      // The field ends at its capacity even without a terminator.
      {"unterminated", "ABCDEFGH", 4, "\"ABCD\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tanzhost::QuoteTwainString(c.field, c.capacity), c.expected);
  }
}

TEST(IdentityTextTest, ReadsNoFurtherThanAFullProductName) {
  twain::TW_IDENTITY identity;
  // No text field has a terminator now, so only its size can end it.
  std::memset(&identity, 'Z', sizeof identity);
  std::memset(identity.ProductName, 'N', sizeof identity.ProductName);  // no terminator
  std::string line = tanzhost::FormatSourceLine(0, identity);
  // The closing quote and the space pin the length: a 35th character in the name would break the
  // match.
  EXPECT_NE(line.find("ProductName=\"" + std::string(34, 'N') + "\" "), std::string::npos) << line;
  EXPECT_TRUE(tanzhost::ProductNameEquals(identity, std::string(34, 'N')));
  // A name one character longer than the field can never match, even though its first 34
  // characters do.
  EXPECT_FALSE(tanzhost::ProductNameEquals(identity, std::string(34, 'N') + "Z"));
}

// Each near miss differs in one way: a prefix, a trailing space, the letter case, or nothing at
// all.
TEST(IdentityTextTest, MatchesTheWholeProductNameOnly) {
  twain::TW_IDENTITY identity{};
  Fill(identity.ProductName, "Scanner One");
  struct Case {
    const char* name;
    bool matches;
  } const kCases[] = {
      {"Scanner One", true},  {"Scanner", false}, {"Scanner One ", false},
      {"scanner one", false}, {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tanzhost::ProductNameEquals(identity, c.name), c.matches);
  }
}

// The condition state decides the end of the line: kNotAsked adds nothing, kKnown adds the code as
// a number, and kStatusFailed adds "unavailable" in place of the number stored beside it.
TEST(CallReportTest, NamesTripletsAndShowsWhatIsKnownOfTheCodes) {
  struct Case {
    const char* name;
    CallResult result;
    const char* expected;
  } const kCases[] = {
      {"success, condition not asked",
       {twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_OPENDSM, twain::TWRC_SUCCESS,
        ConditionState::kNotAsked, 0},
       "DG_CONTROL/DAT_PARENT/MSG_OPENDSM rc=0"},
      {"failure with its condition",
       {twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_OPENDS, twain::TWRC_FAILURE,
        ConditionState::kKnown, twain::TWCC_OPERATIONERROR},
       "DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=1 cc=5"},
      {"status could not be read",
       {twain::DG_IMAGE, twain::DAT_IMAGEMEMXFER, twain::MSG_GET, twain::TWRC_FAILURE,
        ConditionState::kStatusFailed, 0},
       "DG_IMAGE/DAT_IMAGEMEMXFER/MSG_GET rc=1 cc=unavailable"},
      {"values without names",
       {0x8000, 0x8123, 0x9001, 7, ConditionState::kNotAsked, 0},
       "0x8000/0x8123/0x9001 rc=7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tanzhost::FormatCallLine(c.result), c.expected);
  }
}

}  // namespace
