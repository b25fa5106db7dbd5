#include "scanner/tanzelot/engine/filters/pixel/gray_of_pixel.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using tanzelot::GrayOfPixel;
using tanzelot::IsLightPixel;

struct Colour {
  int r, g, b;
  int expected;
};

TEST(GrayOfPixel, Examples) {
  const Colour kCases[] = {
      {150, 160, 150, 155},  // 155.87
      // The weights sum to a hair below 1: other greys lose one, white and black are
      // fixed points by rule.
      {150, 150, 150, 149},
      {255, 255, 255, 255},
      {0, 0, 0, 0},
      {254, 254, 254, 253},
      {1, 1, 1, 0},
      {255, 0, 0, 76},   // 76.245
      {0, 255, 0, 149},  // 149.685
      {0, 0, 255, 29},   // 29.07
  };
  for (const Colour& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    EXPECT_EQ(GrayOfPixel(c.r, c.g, c.b), c.expected);
  }
}

// Colours whose sum lands a hair below a whole number: double arithmetic rounds them up
// to it, extended precision keeps them below. A change of precision shows up here.
TEST(GrayOfPixel, ExtendedPrecisionWhereDoubleRoundsUp) {
  const Colour kCases[] = {
      {0, 10, 45, 10},   {0, 20, 90, 21},   {0, 24, 8, 14},    {0, 30, 135, 32},
      {0, 48, 16, 29},   {0, 96, 32, 59},   {0, 134, 3, 78},   {0, 192, 64, 119},
  };
  for (const Colour& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    EXPECT_EQ(GrayOfPixel(c.r, c.g, c.b), c.expected);
    const double inDouble = c.g * 0.587 + c.r * 0.299 + c.b * 0.114;
    EXPECT_EQ(static_cast<int>(inDouble), c.expected + 1) << "not a distinguishing colour";
  }
}

#if LDBL_MANT_DIG == 64
// Where long double is the 80-bit extended format, the formula evaluated directly is
// the reference for every colour.
TEST(GrayOfPixel, MatchesExtendedPrecisionForEveryColour) {
  int mismatches = 0;
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const long double sum = static_cast<long double>(g) * static_cast<long double>(0.587) +
                                static_cast<long double>(r) * static_cast<long double>(0.299) +
                                static_cast<long double>(b) * static_cast<long double>(0.114);
        int expected = static_cast<int>(sum);
        if (r == 255 && g == 255 && b == 255) expected = 255;
        if (GrayOfPixel(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                        static_cast<uint8_t>(b)) != expected && ++mismatches <= 5) {
          ADD_FAILURE() << r << "," << g << "," << b << " expected " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

TEST(IsLightPixel, ThresholdIsTwoFiftyFiveMinusClampedLevel) {
  struct Case {
    int level;
    int value;
    bool light;
  } const kCases[] = {
      {1, 254, true},    {1, 253, false},  {1, 255, true},
      {100, 155, true},  {100, 154, false},
      {50, 205, true},   {50, 204, false},
      // levels outside 0..100 are clamped
      {0, 255, true},    {0, 254, false},
      {-5, 254, false},  {-5, 255, true},
      {250, 155, true},  {250, 154, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " value " << c.value);
    EXPECT_EQ(IsLightPixel(c.level, c.value), c.light);
  }
}

}  // namespace
