/*
 * Runs ParseDecimal over a table of accepted and rejected texts, then again with a decimal comma
 * in force in the C library. The output variable starts with a poison number, which shows that a
 * refused text leaves it untouched. The locale test skips itself on machines without such a
 * locale.
 */
#include "common/text/decimal_parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/native/strings/scoped_decimal_comma_locale.h"

namespace tanz {
namespace {

constexpr double kPoison = -12345.678;

// The text is a std::string so that it can hold a zero byte. The last row is three characters
// long, and its literal is split because "\05" would be read as a single octal escape.
struct DecimalCase {
  std::string text;
  bool ok;
  double value;
};

TEST(ParseDecimal, AcceptsDecimalNumbersOnly) {
  const DecimalCase kCases[] = {
      // accepted
      {"1.25", true, 1.25},
      {"4", true, 4.0},
      {"0", true, 0.0},
      {"-1", true, -1.0},
      {"+2.5", true, 2.5},
      {" 1.5 ", true, 1.5},
      {"\t2\t", true, 2.0},
      {".5", true, 0.5},
      {"5.", true, 5.0},
      {"00012.500", true, 12.5},
      {"1e2", true, 100.0},
      {"1E+2", true, 100.0},
      {"1.5e-1", true, 0.15},
      {"-0.75E1", true, -7.5},
      {"0.1", true, 0.1},
      {"123456789012345678901234567890", true, 1.2345678901234568e29},
      // rejected
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"1,5", false, 0},
      {"1.5x", false, 0},
      {"x1.5", false, 0},
      {"1.2.3", false, 0},
      {"1 5", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {"- 1", false, 0},
      {"e5", false, 0},
      {".e5", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1e2.5", false, 0},
      {"inf", false, 0},
      {"-infinity", false, 0},
      {"nan", false, 0},
      {"0x10", false, 0},
      {"1.5\n", false, 0},
      {"1e400", false, 0},
      {"-1e400", false, 0},
      {std::string("1\0" "5", 3), false, 0},
  };
  for (const DecimalCase& c : kCases) {
    // Prints the text with escapes, so tabs and the zero byte stay readable in a failure message.
    SCOPED_TRACE(testing::PrintToString(c.text));
    double value = kPoison;
    EXPECT_EQ(ParseDecimal(c.text, &value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : kPoison);
  }
}

TEST(ParseDecimal, NullOutputIsRefused) { EXPECT_FALSE(ParseDecimal("1", nullptr)); }

TEST(ParseDecimal, IgnoresADecimalCommaLocale) {
  ScopedDecimalCommaLocale locale;
  if (locale.active() == nullptr) GTEST_SKIP() << kNoDecimalCommaLocale;
  SCOPED_TRACE(locale.active());
  // The C library now reads "1.25" as 1: this is what the parser must not do.
  EXPECT_EQ(std::atof("1.25"), 1.0);
  double value = kPoison;
  EXPECT_TRUE(ParseDecimal("1.25", &value));
  // Exact comparison is fine here, as 1.25 has an exact binary form; the table uses a tolerant one
  // for values such as 0.1.
  EXPECT_EQ(value, 1.25);
  value = kPoison;
  EXPECT_FALSE(ParseDecimal("1,25", &value));
  EXPECT_EQ(value, kPoison);
}

}  // namespace
}  // namespace tanz
