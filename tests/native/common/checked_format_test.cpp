/*
 * Pins down how FormatChecked fills a format text from typed arguments. Plain %s and %d or %i are
 * replaced when the next argument is of the matching kind, %% becomes a percent sign, and anything
 * else stays in the text as written. Tables cover texts and numbers, and two further tests cover
 * percent signs inside an argument and a long text.
 */
#include "common/text/checked_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Case {
  const char* label;
  const char* format;
  // The list does not own its elements: their arrays live as long as the kCases table built in the
  // test, so a Case must not outlive it.
  std::initializer_list<tanz::FormatArg> args;
  const char* expected;
};

TEST(FormatChecked, FillsOnlySuppliedStringConversions) {
  const Case kCases[] = {
      // well-formed texts
      {"one string", "Device %s is not supported.", {"X30"}, "Device X30 is not supported."},
      {"percent escape", "100%% done for %s", {"a"}, "100% done for a"},
      {"no conversion", "plain", {"unused"}, "plain"},
      // damaged texts must never read past the arguments
      {"more conversions than arguments", "%s and %s", {"a"}, "a and %s"},
      {"wrong kind", "code %d for %s", {"a"}, "code %d for a"},
      {"pointer conversion", "%p%n%x", {"a"}, "%p%n%x"},
      {"width flag", "%10s", {"a"}, "%10s"},
      {"trailing percent", "50%", {"a"}, "50%"},
      {"no arguments", "%s", {}, "%s"},
      {"empty text", "", {"a"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(tanz::FormatChecked(c.format, c.args), c.expected);
  }
}

TEST(FormatChecked, ArgumentTextIsNotReinterpreted) {
  // Inserted text is not scanned again: even the %% inside the argument stays doubled.
  EXPECT_EQ(tanz::FormatChecked("[%s]", {"%s%d%%"}), "[%s%d%%]");
}

TEST(FormatChecked, FillsIntegerConversionsInOrderAndKind) {
  // A conversion that does not match leaves the argument for the next one. In "swapped order" %d
  // meets "a" and stays, %s then takes "a", and the 1 is left over. The value's own type decides
  // how it prints, so ULLONG_MAX under %d does not turn into -1.
  const Case kCases[] = {
      // what the dialogs' texts ask for
      {"resolution twice", "%d x %d dpi", {300, 300}, "300 x 300 dpi"},
      {"limits with %i", "Enter a number [ %i, %i ]", {25, 400}, "Enter a number [ 25, 400 ]"},
      {"negative and extremes", "%d %i %d", {-7, INT_MIN, ULLONG_MAX}, "-7 -2147483648 18446744073709551615"},
      {"text then number", "%s: %d", {"Scale", 250}, "Scale: 250"},
      // a conversion of another kind than the next argument stays and takes nothing
      {"text conversion for a number", "%s dpi", {300}, "%s dpi"},
      {"number conversion for a text", "%d of %s", {"X30"}, "%d of X30"},
      {"swapped order", "%d %s", {"a", 1}, "%d a"},
      {"unsigned, hex and long forms stay", "%u %x %ld %lld %5d %-d", {1}, "%u %x %ld %lld %5d %-d"},
      {"more numbers than arguments", "%i, %i, %i", {1, 2}, "1, 2, %i"},
      {"percent before a number", "%%d %d", {5}, "%d 5"},
      {"only text conversions given", "%i", {"a"}, "%i"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(tanz::FormatChecked(c.format, c.args), c.expected);
  }
}

TEST(FormatChecked, LongAndPercentHeavyTextsStayBounded) {
  // A 600-character text of conversions with two numbers: two are filled, the rest
  // stays as it was.
  std::string format;
  while (format.size() < 600) format += "%d%s%n";
  // The %s and %n between the numbers stay and use up nothing, so the 2 lands in the second group:
  // the result begins "1%s%n2%s%n%d".
  const std::string out = tanz::FormatChecked(format, {1, 2});
  std::string expected = format;
  expected.replace(0, 2, "1");
  // The first %d is already gone from expected, so find stops at the second.
  expected.replace(expected.find("%d"), 2, "2");
  EXPECT_EQ(out, expected);
}

}  // namespace
