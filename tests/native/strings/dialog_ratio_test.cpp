/*
 * Checks that ParseDialogRatio returns a factor from 0.5 to 4 as it stands and gives 1 for all the
 * other texts tried, whether malformed or out of range. A locale with a decimal comma must change
 * neither result.
 */
#include "scanner/tanzelot/engine/strings/dialog_ratio.h"

#include <gtest/gtest.h>

#include "tests/native/strings/scoped_decimal_comma_locale.h"

namespace tanz {
namespace {

struct RatioCase {
  const char* text;
  double ratio;
};

// Both limits are themselves usable, while 0.49 and 4.0001 just outside fall back to 1 rather than
// to the nearest limit.
TEST(ParseDialogRatio, UsableFactorsOrOne) {
  const RatioCase kCases[] = {
      // usable factors
      {"1.25", 1.25},
      {"4", 4.0},
      {"0.5", 0.5},
      {"2", 2.0},
      {" 1.5 ", 1.5},
      {"3.999", 3.999},
      {"15e-1", 1.5},
      // not a number
      {"", 1.0},
      {"abc", 1.0},
      {"1,5", 1.0},
      {"1.5x", 1.0},
      {"nan", 1.0},
      {"inf", 1.0},
      {"1e400", 1.0},
      // outside [0.5, 4]
      {"0", 1.0},
      {"-1", 1.0},
      {"-1.25", 1.0},
      {"0.49", 1.0},
      {"4.0001", 1.0},
      {"1e-400", 1.0},
      {"100", 1.0},
  };
  for (const RatioCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ParseDialogRatio(c.text), c.ratio);
  }
}

TEST(ParseDialogRatio, IgnoresADecimalCommaLocale) {
  ScopedDecimalCommaLocale locale;
  if (locale.active() == nullptr) GTEST_SKIP() << kNoDecimalCommaLocale;
  SCOPED_TRACE(locale.active());
  EXPECT_EQ(ParseDialogRatio("1.25"), 1.25);
  EXPECT_EQ(ParseDialogRatio("1,25"), 1.0);
}

}  // namespace
}  // namespace tanz
