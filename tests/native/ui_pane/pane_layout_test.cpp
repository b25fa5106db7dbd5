// Where the image and rulers go in the pane, and which preview pixel the colour
// read-out shows.
#include "scanner/tanzelot/ui/pane/pane_layout.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "scanner/tanzelot/ui/pane/colour_readout.h"
#include "tests/native/ui_pane/pane_fixture.h"

namespace tanzelot {
namespace {

// Covers the geometry from pane to pixel: fitting a bitmap into a rectangle, placing image and
// rulers in the pane, and mapping a point on the shown image back to a preview pixel. The fit also
// shows in the layout rows, whose image is the fitted rectangle less one pixel on each side.
// Outputs are preset to -1, so a refusal must be reported by the return value and leave them
// unwritten. Rectangles exclude their right and bottom edges.
TEST(FitRectKeepAspect, LargestCentredFit) {
  const struct {
    const char* name;
    int32_t width, height;
    PixelRect target;
    bool fits;
    // For 400 x 100 in a 200 square the width decides: the height becomes 200 x 100 / 400 = 50 and
    // starts at (200 - 50) / 2 = 75. Small bitmaps are enlarged, so a single pixel fills a 200 x
    // 200 square.
    PixelRect fitted;
  } cases[] = {
      {"sameAspect", 400, 300, {12, 12, 412, 312}, true, {12, 12, 412, 312}},
      {"widthLimited", 400, 100, {0, 0, 200, 200}, true, {0, 75, 200, 125}},
      {"heightLimited", 100, 400, {10, 0, 210, 200}, true, {85, 0, 135, 200}},
      {"onePixelBitmap", 1, 1, {0, 0, 300, 200}, true, {50, 0, 250, 200}},
      {"bitmapOfNoWidth", 0, 300, {0, 0, 300, 200}, false, {-1, -1, -1, -1}},
      {"bitmapOfNoHeight", 300, 0, {0, 0, 300, 200}, false, {-1, -1, -1, -1}},
      {"emptyTarget", 400, 300, {10, 10, 10, 200}, false, {-1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixelRect fitted{-1, -1, -1, -1};
    EXPECT_EQ(FitRectKeepAspect(c.width, c.height, c.target, &fitted), c.fits);
    ExpectRect(fitted, c.fitted);
  }
}

struct LayoutCase {
  const char* name;
  PixelRect pane;
  int32_t unit;
  int32_t bitmapWidth;
  int32_t bitmapHeight;
  bool shown;
  PaneLayout layout;
};

// With rulers, the 12 pixel margin plus 28 and 23 leaves (40, 35)-(412, 312). At 277 high the
// image is 277 x 400 / 300 = 369 wide and starts at 40 + 3 / 2 = 41. The rulers end at the fitted
// rectangle and span only the inner image. A pane 26 high leaves 2 rows, which the one-pixel
// border uses up.
const LayoutCase kLayoutCases[] = {
    {"pixelsNoRulers", {0, 0, 424, 324}, kUnitPixels, 400, 300, true,
     {{12, 12, 412, 312}, {13, 13, 411, 311}, {}, {}}},
    // the rulers take 28 x 23 pixels above and left of the image
    {"centimetresWithRulers", {0, 0, 424, 324}, kUnitCentimetres, 400, 300, true,
     {{41, 35, 410, 312}, {42, 36, 409, 311}, {42, 12, 409, 35}, {13, 36, 41, 311}}},
    {"inchesWithRulers", {0, 0, 424, 324}, kUnitInches, 400, 300, true,
     {{41, 35, 410, 312}, {42, 36, 409, 311}, {42, 12, 409, 35}, {13, 36, 41, 311}}},
    // nothing to show
    {"paneSmallerThanItsMargins", {0, 0, 20, 20}, kUnitPixels, 400, 300, false, {}},
    {"imageRectangleEmpty", {0, 0, 424, 26}, kUnitPixels, 400, 300, false, {}},
    {"displayBitmapOfNoSize", {0, 0, 424, 324}, kUnitPixels, 0, 0, false, {}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PaneLayoutOf : public testing::TestWithParam<LayoutCase> {};

TEST_P(PaneLayoutOf, PlacesImageAndRulers) {
  const LayoutCase& c = GetParam();
  PaneLayout layout;
  // Only the image rectangle is marked, since it is the one checked after a refusal.
  layout.image = PixelRect{-1, -1, -1, -1};
  // 28 is the width of the vertical ruler and 23 the height of the horizontal one; both are passed
  // for pixels too, where they take no room.
  ASSERT_EQ(ComputePaneLayout(c.pane, c.unit, 28, 23, c.bitmapWidth, c.bitmapHeight, &layout), c.shown);
  if (!c.shown) {
    ExpectRect(layout.image, PixelRect{-1, -1, -1, -1});
    return;
  }
  ExpectRect(layout.fitted, c.layout.fitted);
  ExpectRect(layout.image, c.layout.image);
  ExpectRect(layout.horizontalRuler, c.layout.horizontalRuler);
  ExpectRect(layout.verticalRuler, c.layout.verticalRuler);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaneLayoutOf, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// The image rectangle (100, 50)-(300, 350) shows preview parameters of 400 x 600 pixels.
struct ReadoutCase {
  const char* name;
  int32_t x, y;
  int32_t imageWidth, imageHeight;  // the preview image as it is now
  PixelRect image;
  bool shown;
  // The preview pixel, or -1 where the outputs must stay untouched.
  int32_t px, py;
};

// The scale is two preview pixels per shown pixel: x 299 gives (299 - 100) x 400 / 200 = 398. With
// the image shrunk to 100 columns, x 149 gives 98 and is read, while x 150 gives 100, one past the
// last column 99.
const ReadoutCase kReadoutCases[] = {
    {"topLeft", 100, 50, 400, 600, kImage, true, 0, 0},
    {"bottomRight", 299, 349, 400, 600, kImage, true, 398, 598},
    {"middle", 200, 200, 400, 600, kImage, true, 200, 300},
    {"rightEdgeExcluded", 300, 200, 400, 600, kImage, false, -1, -1},
    {"aboveImage", 200, 49, 400, 600, kImage, false, -1, -1},
    // a pass made the image smaller than the parameters say: nothing past its end is read
    {"imageShrunkPointInside", 149, 149, 100, 200, kImage, true, 98, 198},
    {"imageShrunkPointBeyondWidth", 150, 100, 100, 200, kImage, false, -1, -1},
    {"imageShrunkPointBeyondHeight", 120, 150, 100, 200, kImage, false, -1, -1},
    {"noImage", 200, 200, 0, 0, kImage, false, -1, -1},
    {"emptyImageRectangle", 100, 50, 400, 600, {100, 50, 100, 350}, false, -1, -1},
};

void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class ColourReadoutPixel : public testing::TestWithParam<ReadoutCase> {};

TEST_P(ColourReadoutPixel, StaysInsideThePreviewImage) {
  const ReadoutCase& c = GetParam();
  int32_t px = -1, py = -1;
  // 400 x 600 sets the scale in every row; the row's own image size only bounds the result, so a
  // shrunken image does not shift the mapping.
  EXPECT_EQ(PreviewPixelUnder(c.x, c.y, c.image, 400, 600, c.imageWidth, c.imageHeight, &px, &py), c.shown);
  EXPECT_EQ(px, c.px);
  EXPECT_EQ(py, c.py);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourReadoutPixel, testing::ValuesIn(kReadoutCases),
                         [](const testing::TestParamInfo<ReadoutCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tanzelot
