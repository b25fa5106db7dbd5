// The size a final scan of the crop would give, and the read-out texts.
#include "scanner/tanzelot/ui/pane/image_size.h"

#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {
namespace {

// Follows the read-out from crop to text. ComputeImageSize turns resolution, scale, colour mode
// and a crop in millimetres into pixels, bytes and scaled millimetres; ImageTooLarge judges such a
// result per colour mode; the two formatters make the strings shown. The pixel and byte rows form
// a parameterised table, the rest are loops within single tests. The last test switches the locale
// of the whole process and has to put it back.
constexpr uint32_t kPhoto = 0x4D4E5048;
constexpr uint32_t kText = 0x54455854;
// At 300 dpi this gives 210 x 300 / 25.4 = 2480.3 and 297 x 300 / 25.4 = 3507.9 pixels; fractions
// are dropped, hence 2480 x 3507 in the tables.
constexpr CropRect kA4Crop{0, 0, 210, 297};

struct SizeCase {
  const char* name;
  int32_t resolution;
  int32_t scale;
  uint32_t colorMode;
  CropRect crop;
  int32_t widthPx;
  int32_t heightPx;
  // Bytes of one line, rounded up to whole bytes, times the height. In one-bit modes 2480 pixels
  // take 310 bytes and 11 pixels take 2.
  int64_t bytes;
};

// Each side is at least one pixel, so an empty crop still counts 1 x 1 x 3 bytes in colour, and a
// width that is not a number also becomes 1. At the upper end both sides stop at the int32_t
// maximum; six bytes for each of those pixels would exceed int64_t, so the byte count stops at its
// own maximum.
const SizeCase kSizeCases[] = {
    {"a4At300Colour", 300, 100, 24, kA4Crop, 2480, 3507, int64_t{2480} * 3 * 3507},
    {"reversedSidesMeasureTheSame", 300, 100, 24, {210, 297, 0, 0}, 2480, 3507, int64_t{2480} * 3 * 3507},
    {"blackAndWhitePacksEightPixels", 300, 100, 1, kA4Crop, 2480, 3507, int64_t{310} * 3507},
    {"photoIsOneBit", 300, 100, kPhoto, kA4Crop, 2480, 3507, int64_t{310} * 3507},
    {"textIsOneBit", 300, 100, kText, kA4Crop, 2480, 3507, int64_t{310} * 3507},
    {"oneBitLineRoundsUp", 300, 100, 1, {0, 0, 1, 1}, 11, 11, 2 * 11},
    {"grey", 300, 100, 8, kA4Crop, 2480, 3507, int64_t{2480} * 3507},
    {"sixteenBit", 300, 100, 16, kA4Crop, 2480, 3507, int64_t{2480} * 2 * 3507},
    {"fortyEightBit", 300, 100, 48, kA4Crop, 2480, 3507, int64_t{2480} * 6 * 3507},
    {"unknownModeCountsAsColour", 300, 100, 7, kA4Crop, 2480, 3507, int64_t{2480} * 3 * 3507},
    // scale and resolution combine as whole dots per inch: 150 x 33 / 100 = 49
    {"effectiveResolutionTruncated", 150, 33, 8, {0, 0, 254, 254}, 490, 490, 490 * 490},
    {"zeroCropIsOnePixel", 300, 100, 24, {0, 0, 0, 0}, 1, 1, 3},
    // a damaged crop is held at the ends of the ranges instead of overflowing them
    {"cropBeyondIntRange", 4800, 400, 48, {0, 0, 1e300, 1e300}, std::numeric_limits<int32_t>::max(),
     std::numeric_limits<int32_t>::max(), std::numeric_limits<int64_t>::max()},
    {"cropNotANumber", 300, 100, 24, {0, 0, std::numeric_limits<double>::quiet_NaN(), 297}, 1, 3507, int64_t{3} * 3507},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ImageSizeOf : public testing::TestWithParam<SizeCase> {};

TEST_P(ImageSizeOf, CountsPixelsAndBytes) {
  const SizeCase& c = GetParam();
  const ImageSize size = ComputeImageSize(c.resolution, c.scale, c.colorMode, c.crop);
  EXPECT_EQ(size.widthPx, c.widthPx);
  EXPECT_EQ(size.heightPx, c.heightPx);
  EXPECT_EQ(size.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageSizeOf, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

// The millimetres come from the crop, not from the truncated pixel count: 100 mm at 750 effective
// dpi is 2952 pixels, which would convert back to only 249.94 mm and miss the tolerance.
TEST(ImageSizeOf, MillimetresFollowTheScale) {
  const ImageSize size = ComputeImageSize(300, 250, 24, CropRect{10, 20, 110, 70});
  EXPECT_NEAR(size.widthMm, 250.0, 1e-3);
  EXPECT_NEAR(size.heightMm, 125.0, 1e-3);
}

TEST(ImageTooLarge, TrueColourLimitedTighterThanOtherModes) {
  // Sets the pixel counts alone, so a row can sit exactly on or one past a limit without a
  // matching crop.
  const auto size = [](int32_t width, int32_t height) {
    ImageSize s;
    s.widthPx = width;
    s.heightPx = height;
    return s;
  };
  // Each side is held to the limit separately: 21001 x 10 is refused in colour though it has few
  // pixels. The A4 height of about 28062 is past the 21000 of the colour modes but below the 30000
  // of the others.
  const struct {
    const char* name;
    uint32_t colorMode;
    ImageSize size;
    bool tooLarge;
  } cases[] = {
      // an A4 crop at 600 dpi and 400 %: about 19842 x 28062 pixels
      {"a4At2400Colour", 24, ComputeImageSize(600, 400, 24, kA4Crop), true},
      {"a4At2400BlackAndWhite", 1, ComputeImageSize(600, 400, 1, kA4Crop), false},
      {"colourAtLimit", 24, size(21000, 21000), false},
      {"colourWidthOver", 24, size(21001, 10), true},
      {"deepColourHeightOver", 48, size(10, 21001), true},
      {"greyUnderOtherLimit", 8, size(29999, 30000), false},
      {"greyOver", 8, size(30001, 10), true},
      {"photoOver", kPhoto, size(10, 30001), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageTooLarge(c.colorMode, c.size), c.tooLarge);
  }
}

// Units divide by 1024 but change near 1000, so the text can start below one: 1000 / 1024 gives
// 0.98 KB. Plain bytes change at 1000 itself; from KB on, exactly 1000.00 still stays in its unit
// and one byte more moves on.
TEST(DataSizeText, StepsThroughTheUnits) {
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {1000, "0.98 KB"},
      {1024000, "1000.00 KB"},
      {1024001, "0.98 MB"},
      {int64_t{2480} * 3 * 3507, "24.88 MB"},
      {int64_t{1024000} * 1024, "1000.00 MB"},
      {int64_t{1024000} * 1024 + 1024, "0.98 GB"},
      {int64_t{3} << 40, "3.00 TB"},
      {int64_t{1} << 50, "1024.00 TB"},
      // the units end at TB: larger counts stay in TB
      {std::numeric_limits<int64_t>::max(), "8388608.00 TB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FormatDataSize(c.bytes), c.text);
  }
}

// Pixel count and millimetres are both passed and the unit picks one: 210.00005 / 10 prints as
// 21.00, / 25.4 as 8.27. In the label only a doubled percent sign shrinks to one.
TEST(DimensionText, LabelIsTextAndTheValueFollowsTheUnit) {
  const double a4Width = 210.00005;
  const struct {
    const char* name;
    const char* label;
    int32_t unit;
    const char* text;
  } cases[] = {
      {"pixels", "Width:", kUnitPixels, "Width: 2480"},
      {"centimetres", "Width:", kUnitCentimetres, "Width: 21.00"},
      {"inches", "Width:", kUnitInches, "Width: 8.27"},
      {"unknownUnitAsPixels", "Width:", 0, "Width: 2480"},
      {"emptyLabel", "", kUnitPixels, " 2480"},
      // conversions in the label are not filled (nothing may read past the arguments)
      {"percentInLabel", "W %s %i %n 100%%", kUnitPixels, "W %s %i %n 100% 2480"},
      {"percentAtEnd", "W %", kUnitCentimetres, "W % 21.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatImageDimension(c.label, c.unit, 2480, a4Width), c.text);
  }
}

// A host that switches to a German locale must not turn the read-out into "24,88".
TEST(DataSizeText, HostLocaleChangesNothing) {
  // Copied into a string because the next setlocale call may overwrite the buffer it returned.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // Locale names differ between systems; the first one accepted ends the chain, and a refused name
  // leaves the locale as it was.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr &&
      std::setlocale(LC_ALL, "German") == nullptr) {
    GTEST_SKIP() << "no German locale on this machine";
  }
  const std::string size = FormatDataSize(int64_t{2480} * 3 * 3507);
  const std::string width = FormatImageDimension("W", kUnitCentimetres, 0, 210.00005);
  // Restored before the checks, so that reporting and later tests in this process run under the
  // earlier locale.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(size, "24.88 MB");
  EXPECT_EQ(width, "W 21.00");
}

}  // namespace
}  // namespace tanzelot
