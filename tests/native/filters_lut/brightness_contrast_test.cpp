/*
 * Checks the brightness and contrast lookup-table filter against integer formulas written out
 * again here. MakeBrCn builds a filter with both values set, lut_test::ApplyOnce runs it over a
 * set of three 256-entry tables, and the result is compared with BrightnessOf followed by
 * ContrastOf, in that order. Both formulas share the Scaled step. Further tests cover other image
 * depths, which take brightness only, and values outside -100 to 100, which must leave the tables
 * untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"
#include "tests/native/filters_lut/lut_test_support.h"

namespace {

using namespace tanzelot;
using lut_test::Tables;

// The setters must accept values out of range too, such as 101; the range is judged only when the
// filter is applied. The checks are EXPECT_EQ because ASSERT_EQ returns without a value and cannot
// be used in a function that returns one.
std::unique_ptr<LutFilter> MakeBrCn(int32_t brightness, int32_t contrast) {
  auto filter = lut_test::MakeFilter(CreateBrightnessContrastFilter);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kBriT, brightness), lut_status::kOk);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kConT, contrast), lut_status::kOk);
  return filter;
}

Tables RandomTables(uint32_t seed) {
  std::mt19937 rng(seed);
  Tables tables;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) tables.table(c)[i] = static_cast<uint8_t>(rng());
  }
  return tables;
}

// |value| x 1.27 truncated, in exact integers: 127 |value| / 100.
int Scaled(int value) { return std::abs(value) * 127 / 100; }

// Closed forms in exact integers.
int BrightnessOf(int entry, int brightness) {
  const int b = Scaled(brightness);
  if (brightness > 0) return std::min(255, entry + b);
  if (brightness < 0) return std::max(0, entry - b);
  return entry;
}

int ContrastOf(int entry, int contrast) {
  const int k = Scaled(contrast);
  // Contrast 70 gives k = 88 and a divisor of 255 - 176 = 79, so entry 100 becomes 12 x 255 / 79 =
  // 38. The divisor stays at least 1 because k is at most 127 for accepted values. Entries up to k
  // are answered first, which keeps the dividend positive.
  if (contrast > 0) return entry <= k ? 0 : std::min(255, (entry - k) * 255 / (255 - 2 * k));
  // With contrast -100, k is 127 and the span 1, so 0 maps to 127 and 255 to 128.
  if (contrast < 0) return std::clamp(k + entry * (255 - 2 * k) / 255, 0, 255);
  return entry;
}

TEST(BrightnessContrast, ScalingOfHundredsIsExact) {
  // trunc(v x 1.27) equals 127 v / 100 for every v the filter accepts.
  for (int v = 0; v <= 100; ++v) ASSERT_EQ(static_cast<int>(v * 1.27), Scaled(v)) << v;
}

// Brightness 100 adds 127 to every entry (clamped at 255).
TEST(BrightnessContrast, BrightnessHundredAdds127) {
  auto filter = MakeBrCn(100, 0);
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.g()[i], std::min(255, i + 127)) << i;
  EXPECT_EQ(tables.r()[0], 127);
  EXPECT_EQ(tables.r()[128], 255);
  EXPECT_TRUE(tables.GuardsIntact());
}

// Contrast 100 gives k = 127: every entry up to 127 becomes 0, the rest 255.
TEST(BrightnessContrast, ContrastHundredIsAThreshold) {
  auto filter = MakeBrCn(0, 100);
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  for (int i = 0; i <= 127; ++i) ASSERT_EQ(tables.b()[i], 0) << i;
  for (int i = 128; i < 256; ++i) ASSERT_EQ(tables.b()[i], 255) << i;
}

TEST(BrightnessContrast, NegativeContrastNarrowsTowardsTheMiddle) {
  auto filter = MakeBrCn(0, -100);
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  EXPECT_EQ(tables.r()[0], 127);
  EXPECT_EQ(tables.r()[255], 128);
}

TEST(BrightnessContrast, RandomValuesMatchClosedForm) {
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> value(-100, 100);
  for (int round = 0; round < 500; ++round) {
    // One round in ten has no brightness and another one in ten no contrast, so each stage also
    // runs alone.
    const int brightness = round % 10 == 0 ? 0 : value(rng);
    const int contrast = round % 10 == 5 ? 0 : value(rng);
    const int32_t bits = round % 3 == 0 ? 8 : 24;
    SCOPED_TRACE(testing::Message() << brightness << " " << contrast << " bits " << bits);
    auto filter = MakeBrCn(brightness, contrast);
    Tables tables = RandomTables(round);
    Tables start = tables;
    ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables, bits), lut_status::kOk);
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 256; ++i) {
        const int expected = ContrastOf(BrightnessOf(start.table(c)[i], brightness), contrast);
        ASSERT_EQ(tables.table(c)[i], expected) << "channel " << c << " i " << i;
      }
    }
  }
}

// Brightness applies to any image bits; contrast only to 8 and 24.
TEST(BrightnessContrast, OtherDepthsGetBrightnessOnly) {
  for (int32_t bits : {1, 16, 48}) {
    SCOPED_TRACE(bits);
    auto filter = MakeBrCn(-40, 70);
    Tables tables;
    ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables, bits), lut_status::kOk);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.r()[i], std::max(0, i - 50)) << i;
  }
}

TEST(BrightnessContrast, RefusesValuesOutOfRange) {
  struct Case {
    int32_t brightness;
    int32_t contrast;
  } const kCases[] = {{101, 0}, {-101, 0}, {0, 101}, {0, -101}, {50, 2147483647},
                      {-2147483647 - 1, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast);
    auto filter = MakeBrCn(c.brightness, c.contrast);
    Tables tables = RandomTables(9);
    const Tables before = tables;
    // Depth 1 takes no contrast, yet a bad contrast must still be refused, so both values are
    // checked whatever the depth.
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables, 1), lut_status::kOutOfRange);
    EXPECT_TRUE(tables.Equals(before));
  }
}

}  // namespace
