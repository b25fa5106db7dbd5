// The crop rectangle in pixels and its grab handles; areas or image rectangles of no
// size give no frame instead of dividing by zero.
#include "scanner/tanzelot/ui/pane/crop_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "tests/native/ui_pane/pane_fixture.h"

namespace tanzelot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FrameCase {
  const char* name;
  CropRect crop;
  PaneArea area;
  PixelRect image;
  bool present;
  PixelRect frame;  // relative to the image rectangle
};

const FrameCase kFrameCases[] = {
    // converted and normalised
    {"oneMillimetrePerPixel", {20, 30, 120, 180}, kArea, kImage, true, {20, 30, 120, 180}},
    {"reversedSidesAreNormalised", {120, 180, 20, 30}, kArea, kImage, true, {20, 30, 120, 180}},
    {"zeroCropSitsAtTheImageOrigin", {0, 0, 0, 0}, kArea, kImage, true, {0, 0, 0, 0}},
    // 37 pixels' worth of 215.9 mm on 400 pixels divides to just below 37: still pixel 37
    {"divisionJustBelowAWholePixel", {19.97075, 0, 215.9, 88.9}, {215.9, 355.6}, {0, 0, 400, 400}, true,
     {37, 0, 400, 100}},
    {"halfScaleTruncates", {21, 31, 121, 181}, kArea, {0, 0, 100, 150}, true, {10, 15, 60, 90}},
    // no frame: nothing to divide by or nothing to draw on
    {"areaOfNoWidth", {20, 30, 120, 180}, {0.0, 300.0}, kImage, false, {}},
    {"areaOfNoHeight", {20, 30, 120, 180}, {200.0, 0.0}, kImage, false, {}},
    {"negativeArea", {20, 30, 120, 180}, {-200.0, 300.0}, kImage, false, {}},
    {"areaNotANumber", {20, 30, 120, 180}, {kNaN, 300.0}, kImage, false, {}},
    {"emptyImageRectangle", {20, 30, 120, 180}, kArea, {100, 50, 100, 350}, false, {}},
    {"cropNotANumber", {kNaN, 30, 120, 180}, kArea, kImage, false, {}},
    {"cropFarOutsideIntRange", {20, 30, 1e300, 180}, kArea, kImage, false, {}},
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class CropFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(CropFrame, ConvertsOrRefuses) {
  const FrameCase& c = GetParam();
  const CropFrameGeometry g = ComputeCropFrameGeometry(c.crop, c.area, c.image);
  ASSERT_EQ(g.present, c.present);
  if (c.present) ExpectRect(g.frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropFrame, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

struct HandleCase {
  const char* name;
  CropRect crop;
  PixelRect handles[kHandleCount];
};

const HandleCase kHandleCases[] = {
    // frame (120, 80)-(220, 230) in client pixels: corners 12 x 12 moved 2 inwards, edges
    // along the sides, none limited by the third of the frame
    {"largeFrame",
     {20, 30, 120, 180},
     {{116, 76, 128, 88},
      {212, 76, 224, 88},
      {116, 222, 128, 234},
      {212, 222, 224, 234},
      {118, 77, 222, 85},
      {118, 225, 222, 233},
      {117, 78, 125, 232},
      {215, 78, 223, 232},
      {120, 80, 220, 230},
      kImage}},
    // frame (120, 80)-(129, 86): a third is 3 x 2 pixels, which caps every inner side
    {"smallFrameKeepsItsMiddleFree",
     {20, 30, 29, 36},
     {{116, 76, 123, 82},
      {126, 76, 133, 82},
      {116, 84, 123, 90},
      {126, 84, 133, 90},
      {118, 77, 131, 82},
      {118, 84, 131, 89},
      {117, 78, 123, 88},
      {126, 78, 132, 88},
      {120, 80, 129, 86},
      kImage}},
};

TEST(CropHandles, PlacedAroundTheFrameAndLimitedToAThirdOfIt) {
  for (const HandleCase& c : kHandleCases) {
    SCOPED_TRACE(c.name);
    const CropFrameGeometry g = ComputeCropFrameGeometry(c.crop, kArea, kImage);
    ASSERT_TRUE(g.present);
    for (int i = 0; i < kHandleCount; ++i) {
      SCOPED_TRACE(i);
      ExpectRect(g.handles[i], c.handles[i]);
    }
  }
}

TEST(CropClamp, OnlyAFrameWiderOrHigherThanTheAreaIsCut) {
  struct Case {
    const char* name;
    CropRect crop;
    CropRect expected;
  } const cases[] = {
      {"inside", {10, 20, 110, 220}, {10, 20, 110, 220}},
      {"tooWide", {10, 20, 250, 220}, {10, 20, 200, 220}},
      {"tooHigh", {10, 20, 110, 400}, {10, 20, 110, 300}},
      // fits in size though it lies past the border: left as it is
      {"shiftedButNotTooLarge", {150, 20, 250, 220}, {150, 20, 250, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCropNear(ClampCropToArea(c.crop, kArea), c.expected);
  }
}

}  // namespace
}  // namespace tanzelot
