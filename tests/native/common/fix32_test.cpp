/*
 * Checks the conversion between double and TW_FIX32 in three parts: exact values in both
 * directions, rounding of values between two steps, and clamping of what does not fit.
 */
#include "common/twain/fix32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The value equals whole + frac / 65536. The fraction is unsigned and counts upwards, so -1.25 is
// -2 + 0xC000 / 65536, that is -2 + 0.75.
struct Case {
  double value;
  int16_t whole;
  uint16_t frac;
};

class Fix32Exact : public ::testing::TestWithParam<Case> {};

// Values that FIX32 holds exactly convert both ways without loss.
TEST_P(Fix32Exact, RoundTrips) {
  const Case c = GetParam();
  const twain::TW_FIX32 f = twain::DoubleToFix32(c.value);
  EXPECT_EQ(f.Whole, c.whole);
  EXPECT_EQ(f.Frac, c.frac);
  EXPECT_EQ(twain::Fix32ToDouble(f), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, Fix32Exact,
                         ::testing::Values(Case{8.5, 8, 0x8000}, Case{-1000.0, -1000, 0}, Case{0.5, 0, 0x8000},
                                           Case{-0.5, -1, 0x8000}, Case{0.0, 0, 0}, Case{14.0, 14, 0},
                                           Case{300.0, 300, 0}, Case{-1.25, -2, 0xC000},
                                           Case{32767.0, 32767, 0}, Case{-32768.0, -32768, 0}));

TEST(Fix32, RoundsToNearestStep) {
  // 2.54 is not a multiple of 1/65536: the nearest step is taken, on both sides of 0.
  const double step = 1.0 / 65536.0;
  for (double v : {2.54, -2.54, 1.0 / 3.0, -1.0 / 3.0, 8.5 / 2.54}) {
    SCOPED_TRACE(v);
    // Half a step is the most that rounding to nearest can miss. Rounding down would fail here:
    // -2.54 is -166461.44 steps, and -166462 is 0.56 of a step away.
    EXPECT_LE(std::fabs(twain::Fix32ToDouble(twain::DoubleToFix32(v)) - v), step / 2);
  }
}

TEST(Fix32, ClampsOutOfRangeAndNaN) {
  const twain::TW_FIX32 high = twain::DoubleToFix32(1e9);
  EXPECT_EQ(high.Whole, 32767);
  EXPECT_EQ(high.Frac, 0xFFFF);
  const twain::TW_FIX32 low = twain::DoubleToFix32(-1e9);
  EXPECT_EQ(low.Whole, -32768);
  // The lowest value has fraction 0, because any fraction would raise it above -32768.
  EXPECT_EQ(low.Frac, 0);
  const twain::TW_FIX32 nan = twain::DoubleToFix32(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nan.Whole, 0);
  EXPECT_EQ(nan.Frac, 0);
}

}  // namespace
