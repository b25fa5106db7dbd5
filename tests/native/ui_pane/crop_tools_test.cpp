// Paper-size presets, mirror and auto-crop.
#include "scanner/tanzelot/ui/pane/crop_tools.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/native/ui_pane/pane_fixture.h"

namespace tanzelot {
namespace {

// Checks three ways a crop in millimetres comes about: from a paper-size number, by mirroring, and
// from a detected content box with the whole area as fallback. Presets and auto-crop run as tables
// in which each row is a test of its own, while mirroring loops over its cases in one test. All
// results go through ExpectCropNear; the presets pass this wider tolerance, half a unit of the
// fifth decimal, because their expected values are written to five decimals.
constexpr double kFiveDecimals = 5e-6;

struct PresetCase {
  const char* name;
  int32_t documentSize;
  bool mirrored;
  // Only the width varies, as mirroring needs it: the mirrored A5 starts at 215.9 - 147.99733 =
  // 67.90267. The height stays 355.6 for every row.
  double areaWidth;
  bool applies;
  CropRect crop;
};

const PresetCase kPresetCases[] = {
    {"a4", 1, false, 215.9, true, {0, 0, 209.97333, 296.96833}},
    {"b5", 2, false, 215.9, true, {0, 0, 181.991, 256.96333}},
    {"a5", 3, false, 215.9, true, {0, 0, 147.99733, 209.97333}},
    {"folio", 4, false, 215.9, true, {0, 0, 209.97333, 329.98833}},
    {"legal", 5, false, 215.9, true, {0, 0, 215.9, 355.6}},
    {"letter", 6, false, 215.9, true, {0, 0, 215.9, 279.4}},
    {"halfLetter", 7, false, 215.9, true, {0, 0, 139.7, 215.9}},
    // mirrored: placed at the area's right edge
    {"a5Mirrored", 3, true, 215.9, true, {67.90267, 0, 215.9, 209.97333}},
    {"a4MirroredOnZoomedArea", 1, true, 250.0, true, {40.02667, 0, 250.0, 296.96833}},
    {"legalMirroredFillsLegalArea", 5, true, 215.9, true, {0, 0, 215.9, 355.6}},
    // no preset: the crop stays
    {"custom", 0, false, 215.9, false, {1, 2, 3, 4}},
    {"unknownAbove", 8, false, 215.9, false, {1, 2, 3, 4}},
    {"unknownNegative", -1, true, 215.9, false, {1, 2, 3, 4}},
};

// GoogleTest finds this overload through the argument's namespace and prints the row name in
// failures instead of the raw bytes.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class PaperPreset : public testing::TestWithParam<PresetCase> {};

TEST_P(PaperPreset, GivesTheCrop) {
  const PresetCase& c = GetParam();
  // Starts with values no preset gives, so a refused size must leave exactly these behind.
  CropRect crop{1, 2, 3, 4};
  EXPECT_EQ(PaperPresetCrop(c.documentSize, c.mirrored, PaneArea{c.areaWidth, 355.6}, &crop), c.applies);
  ExpectCropNear(crop, c.crop, kFiveDecimals);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaperPreset, testing::ValuesIn(kPresetCases),
                         [](const testing::TestParamInfo<PresetCase>& param) { return std::string(param.param.name); });

// Both sides are subtracted from the width and change places: 20 to 120 in 200 becomes 200 - 120 =
// 80 to 200 - 20 = 180. An all-zero crop must not move to the right edge.
TEST(MirrorCrop, FlipsWithinTheAreaWidthAndLeavesNoCropAlone) {
  const struct {
    const char* name;
    CropRect crop;
    CropRect mirrored;
  } cases[] = {
      {"frame", {20, 30, 120, 180}, {80, 30, 180, 180}},
      {"wholeArea", {0, 0, 200, 300}, {0, 0, 200, 300}},
      {"zeroStaysZero", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCropNear(MirrorCropRect(c.crop, kArea), c.mirrored);
    ExpectCropNear(MirrorCropRect(MirrorCropRect(c.crop, kArea), kArea), c.crop);
  }
}

// A 201 x 301 display bitmap over the 200 x 300 mm area: box pixels are millimetres.
struct AutoCropCase {
  const char* name;
  bool haveBox;
  ContentBox box;
  // The scale divides by the last index, not the width: 101 pixels over 200 mm give 200 / 100 = 2
  // mm per pixel, so box column 5 lands at 10 mm.
  int32_t bitmapWidth;
  int32_t bitmapHeight;
  bool mirrored;
  CropRect crop;
};

// The size limit lies between 12 and 13: columns 10 to 22 are refused, 10 to 23 taken.
const AutoCropCase kAutoCropCases[] = {
    {"boxTaken", true, {10, 20, 110, 220}, 201, 301, false, {10, 20, 110, 220}},
    {"boxTakenMirrored", true, {10, 20, 110, 220}, 201, 301, true, {90, 20, 190, 220}},
    {"boxScaledFromSmallerBitmap", true, {5, 10, 55, 110}, 101, 151, false, {10, 20, 110, 220}},
    {"boxThirteenWideTaken", true, {10, 20, 23, 220}, 201, 301, false, {10, 20, 23, 220}},
    // too small in one direction: the whole area
    {"boxTooNarrow", true, {10, 20, 22, 220}, 201, 301, false, {0, 0, 200, 300}},
    {"boxTooLow", true, {10, 20, 110, 32}, 201, 301, false, {0, 0, 200, 300}},
    {"noBox", false, {}, 201, 301, false, {0, 0, 200, 300}},
    {"noBoxMirroredIsStillWholeArea", false, {}, 201, 301, true, {0, 0, 200, 300}},
    // a display bitmap under 2 pixels has no last index to divide by
    {"bitmapOnePixelWide", true, {0, 20, 0, 220}, 1, 301, false, {0, 0, 200, 300}},
    {"bitmapOnePixelHigh", true, {10, 0, 110, 0}, 201, 1, false, {0, 0, 200, 300}},
    {"bitmapOfNoSize", true, {0, 0, 0, 0}, 0, 0, true, {0, 0, 200, 300}},
};

void PrintTo(const AutoCropCase& c, std::ostream* os) { *os << c.name; }

class AutoCrop : public testing::TestWithParam<AutoCropCase> {};

TEST_P(AutoCrop, TakesTheBoxOrTheWholeArea) {
  const AutoCropCase& c = GetParam();
  ExpectCropNear(AutoCropRect(kArea, c.haveBox ? &c.box : nullptr, c.bitmapWidth, c.bitmapHeight, c.mirrored), c.crop);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoCrop, testing::ValuesIn(kAutoCropCases),
                         [](const testing::TestParamInfo<AutoCropCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tanzelot
