/*
 * Checks the text side of the gamma field, where a gamma is held as an integer in thousandths, so
 * 1.5 is 1500. Text is parsed to that integer, then a commit clamps it to 100..9990 and reports
 * the value, whether it changed, whether to show the range message and which text to display. The
 * decimal separator is passed in on each call, so the results must not depend on the C locale.
 */
#include "scanner/tanzelot/ui/slider/gamma_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tanzelot {
namespace {

// A point is accepted under either separator, a comma only when it is the separator. Digits past
// the third decimal are dropped (1.2349 gives 1234), and a number too large for int stops at
// 2147483647.
TEST(GammaText, ParsesExactlyWithEitherSeparator) {
  struct Case {
    const char* text;
    char separator;
    std::optional<int> expected;
  } cases[] = {
      {"2.01", '.', 2010},  // not 2009 as 2.01 * 1000 truncated gives
      {"1.5", '.', 1500},   {"1,5", ',', 1500},  {"1.5", ',', 1500},  {"0.1", '.', 100},
      {"9.99", '.', 9990},  {"0.05", '.', 50},   {"12", '.', 12000},  {"1.2349", '.', 1234},
      {".5", '.', 500},     {"3.", '.', 3000},   {" 4.25 ", '.', 4250},
      {"", '.', std::nullopt}, {"1,5", '.', std::nullopt}, {"1.2.3", '.', std::nullopt},
      {"-1", '.', std::nullopt}, {"abc", '.', std::nullopt},
      {"99999999999999999999", '.', 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with '" << c.separator << "'");
    EXPECT_EQ(ParseGammaText(c.text, c.separator), c.expected);
  }
}

// Unusable text falls back to the stored value and rewrites the field from it: empty text with
// 2500 stored shows "2,50".
TEST(GammaText, CommitClampsShowsTheRangeMessageAndKeepsEmpty) {
  struct Case {
    const char* text;
    char separator;
    int stored;
    int value;
    bool changed, message;
    const char* shown;
  } cases[] = {
      {"2.01", '.', 1000, 2010, true, false, "2.01"},
      {"0.05", '.', 1000, 100, true, true, "0.10"},
      {"12", '.', 1000, 9990, true, true, "9.99"},
      {"1.5", '.', 1000, 1500, true, false, "1.50"},
      {"1,5", ',', 1000, 1500, true, false, "1,50"},
      {"", '.', 1000, 1000, false, true, "1.00"},
      {"", ',', 2500, 2500, false, true, "2,50"},
      {"1.00", '.', 1000, 1000, false, false, "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with '" << c.separator << "'");
    const GammaCommit commit = CommitGammaText(0, c.text, c.separator, c.stored);
    EXPECT_EQ(commit.value, c.value);
    EXPECT_EQ(commit.changed, c.changed);
    EXPECT_EQ(commit.showRangeMessage, c.message);
    EXPECT_EQ(commit.text, std::optional<std::string>(c.shown));
  }
  // Typing stores the clamped value silently and leaves the text alone.
  const GammaCommit typing = CommitGammaText(1, "12", '.', 1000);
  EXPECT_EQ(typing.value, 9990);
  EXPECT_TRUE(typing.changed);
  EXPECT_FALSE(typing.showRangeMessage);
  EXPECT_FALSE(typing.text);
  EXPECT_FALSE(CommitGammaText(1, "", '.', 1000).changed);
  // Code 2 ignores the text: 5 would be a valid 5000, yet nothing changes.
  EXPECT_FALSE(CommitGammaText(2, "5", '.', 1000).changed);
}

// A host that set a German C locale must change neither parsing nor formatting.
TEST(GammaText, HostLocaleChangesNothing) {
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (german == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not generated here";
  EXPECT_EQ(ParseGammaText("1.5", '.'), 1500);
  EXPECT_EQ(FormatGammaText(1500, '.'), "1.50");
  EXPECT_EQ(GammaRangeMessage("Bad number", '.'), "Bad number [ 0.10, 9.99 ]");
  // The locale is process-wide, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

// Only a doubled percent sign is reduced to one; %s and %d stay as literal text.
TEST(GammaText, RangeMessageUsesTheUsersSeparatorAndFillsNothing) {
  EXPECT_EQ(GammaRangeMessage("Ungültige Zahl", ','), "Ungültige Zahl [ 0,10, 9,99 ]");
  // A damaged string table text takes no argument it does not have.
  EXPECT_EQ(GammaRangeMessage("100%% bad %s %d", '.'), "100% bad %s %d [ 0.10, 9.99 ]");
}

}  // namespace
}  // namespace tanzelot
