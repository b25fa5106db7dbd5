// Ruler lengths, steps and marks; lengths of no size give no ruler, and every ruler is
// built in bounded time.
#include "scanner/tanzelot/ui/pane/ruler_scale.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {
namespace {

// Follows a ruler through its three stages: RulerLength converts millimetres to ruler units,
// ComputeRulerScale picks tick and label steps for the pixels at hand, and BuildRulerMarks lays
// out offsets and label values from that scale. The scale has to be computed before the marks are
// built. The later two stages report by their return value whether there is a ruler, and the tests
// preset the outputs to see that a refusal leaves them alone.
TEST(RulerLength, MillimetresOrTenthsOfAnInchAtTheScale) {
  EXPECT_DOUBLE_EQ(RulerLength(297.0, kUnitCentimetres, 100), 297.0);
  EXPECT_DOUBLE_EQ(RulerLength(254.0, kUnitInches, 100), 100.0);
  EXPECT_DOUBLE_EQ(RulerLength(100.0, kUnitCentimetres, 250), 250.0);
  EXPECT_DOUBLE_EQ(RulerLength(254.0, kUnitInches, 25), 25.0);
}

struct ScaleCase {
  const char* name;
  double length;
  int32_t imageHeight;
  int32_t minLabelDistance;
  bool drawn;
  // Tick step, label step, tick length and the length of each fifth tick, in this order; equal
  // lengths mean that fifth ticks do not stand out.
  RulerScale scale;
};

// Label steps must reach the minimum distance in pixels: for 297 units on 400 pixels a step of 10
// is 13.5 pixels, too close for 20, while 20 units make 26.9. When even the largest step is too
// close, it is used all the same.
const ScaleCase kScaleCases[] = {
    // a 12.7 mm area on a few hundred pixels: every millimetre a tick, tens marked at five
    {"tinyAreaTickEveryUnit", 12.7, 300, 20, true, {1, 1, 4, 6}},
    {"a4HeightOnFourHundredPixels", 297.0, 400, 20, true, {5, 20, 5, 5}},
    // 2.5 counts as a whole step of 2; a label step of 25 is no multiple of it
    {"halfStepTruncatedToTwo", 100.0, 180, 20, true, {2, 20, 4, 6}},
    {"labelStepMustBeMultipleOfTick", 100.0, 180, 40, true, {2, 50, 5, 5}},
    {"labelsFarApartTakeTheLastStep", 100.0, 180, 1000, true, {2, 100, 5, 5}},
    {"ticksTooDenseTakeTheLastStep", 10000.0, 100, 20, true, {100, 100, 5, 5}},
    // no ruler
    {"lengthZero", 0.0, 300, 20, false, {}},
    {"lengthNegative", -12.7, 300, 20, false, {}},
    {"lengthNotANumber", std::numeric_limits<double>::quiet_NaN(), 300, 20, false, {}},
    {"lengthInfinite", std::numeric_limits<double>::infinity(), 300, 20, false, {}},
    {"imageOfNoHeight", 297.0, 0, 20, false, {}},
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class RulerSteps : public testing::TestWithParam<ScaleCase> {};

TEST_P(RulerSteps, ChoosesTicksAndLabels) {
  const ScaleCase& c = GetParam();
  // No valid scale holds -7, so a write shows up even when no ruler is drawn.
  RulerScale scale{-7, -7, -7, -7};
  ASSERT_EQ(ComputeRulerScale(c.length, c.imageHeight, c.minLabelDistance, &scale), c.drawn);
  if (!c.drawn) {
    EXPECT_EQ(scale.tickStep, -7) << "written although no ruler is drawn";
    return;
  }
  EXPECT_EQ(scale.tickStep, c.scale.tickStep);
  EXPECT_EQ(scale.labelStep, c.scale.labelStep);
  EXPECT_EQ(scale.tickLength, c.scale.tickLength);
  EXPECT_EQ(scale.fifthTickLength, c.scale.fifthTickLength);
}

INSTANTIATE_TEST_SUITE_P(Cases, RulerSteps, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

TEST(RulerMarks, TinyAreaTicksEveryUnitAndLabelsTheTens) {
  RulerScale scale;
  ASSERT_TRUE(ComputeRulerScale(12.7, 300, 20, &scale));
  RulerMarks marks;
  ASSERT_TRUE(BuildRulerMarks(12.7, 300, scale, &marks));
  // Each offset is the unit times 300 / 12.7, truncated: unit 3 is at 70.87 and gives 70. The last
  // tick is unit 12, as 13 lies past the length.
  const std::vector<int32_t> offsets = {0, 23, 47, 70, 94, 118, 141, 165, 188, 212, 236, 259, 283};
  ASSERT_EQ(marks.ticks.size(), offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(marks.ticks[i].offset, offsets[i]);
    EXPECT_EQ(marks.ticks[i].length, i % 5 == 0 ? 6 : 4);
  }
  // A label step of 1 makes every unit a candidate, but only 0 and 10 are tens; the value is the
  // unit divided by ten. The count is asserted first because the lines below index into the
  // vector.
  ASSERT_EQ(marks.labels.size(), 2u);
  EXPECT_EQ(marks.labels[0].offset, 0);
  EXPECT_EQ(marks.labels[0].value, 0);
  EXPECT_EQ(marks.labels[1].offset, 236);
  EXPECT_EQ(marks.labels[1].value, 1);
}

TEST(RulerMarks, LabelsOnlyWhereTheLabelStepMeetsATen) {
  // Label step 25 over 100 units: candidates 0, 25, 50, 75; only 0 and 50 are tens.
  const RulerScale scale{5, 25, 5, 5};
  RulerMarks marks;
  ASSERT_TRUE(BuildRulerMarks(100.0, 400, scale, &marks));
  // Ticks stop before the end: 0 to 95 in fives make 20, and 100 itself gets none.
  EXPECT_EQ(marks.ticks.size(), 20u);
  ASSERT_EQ(marks.labels.size(), 2u);
  EXPECT_EQ(marks.labels[1].offset, 200);
  EXPECT_EQ(marks.labels[1].value, 5);
}

TEST(RulerMarks, NothingToDrawGivesNoRuler) {
  // A usable scale, so that rows sharing it fail through their length or pixel count. In the last
  // row its step of 1 would put 1000 ticks on 300 pixels.
  const RulerScale scale{1, 10, 4, 6};
  const struct {
    const char* name;
    double length;
    int32_t pixels;
    RulerScale scale;
  } cases[] = {
      {"lengthZero", 0.0, 300, scale},
      {"lengthNegative", -5.0, 300, scale},
      {"lengthNotANumber", std::numeric_limits<double>::quiet_NaN(), 300, scale},
      {"noPixels", 100.0, 0, scale},
      {"stepNeverChosen", 100.0, 300, RulerScale{}},
      // ticks closer than a pixel: no end to the loop worth waiting for
      {"lengthBeyondAnyScanner", 1e300, 300, RulerScale{100, 100, 5, 5}},
      {"moreTicksThanPixels", 1000.0, 300, scale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RulerMarks marks;
    // One marker tick is put in beforehand; a count still at 1 afterwards means a refusal neither
    // cleared the list nor added to it.
    marks.ticks.push_back(RulerTick{-1, -1});
    EXPECT_FALSE(BuildRulerMarks(c.length, c.pixels, c.scale, &marks));
    EXPECT_EQ(marks.ticks.size(), 1u);
  }
}

}  // namespace
}  // namespace tanzelot
