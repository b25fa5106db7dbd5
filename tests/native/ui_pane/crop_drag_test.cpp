// Editing the crop frame with the mouse: what a point grabs, and what the crop is after
// pressing, moving and releasing the button.
#include "scanner/tanzelot/ui/pane/crop_drag.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "tests/native/ui_pane/pane_fixture.h"

namespace tanzelot {
namespace {

// Tests mouse editing of the crop frame, first the hit test alone and then whole drags. A drag
// goes through HitTestCropFrame, BeginCropDrag, MoveCropDrag and EndCropDrag, with the CropDrag
// object holding the grabbed handle and pointer offset in between. The pane is rebuilt from the
// current crop before each call, because the hit areas come from its geometry. With the fixture's
// area and image one crop unit is one pixel and the image starts at (100, 50), so client (170,
// 150) is crop (70, 100).
constexpr CropRect kFrame{20, 30, 120, 180};  // client (120, 80)-(220, 230)
constexpr CropRect kZero{};

// The geometry is a snapshot of the crop passed in, so a test that changes the crop has to build a
// new pane before the next call.
CropPane PaneFor(const CropRect& crop, bool customSize = true, PaneArea area = kArea, PixelRect image = kImage) {
  CropPane pane;
  pane.area = area;
  pane.image = image;
  pane.customSize = customSize;
  pane.geometry = ComputeCropFrameGeometry(crop, area, image);
  return pane;
}

struct Point {
  int32_t x;
  int32_t y;
};

// One lookup of the handle under a point. A dragState of -1 means idle, any other value is the
// handle grabbed earlier, and offset is the pointer's distance from the edge at that time.
struct HitCase {
  const char* name;
  CropRect crop;
  bool customSize;
  int dragState;
  Point offset;
  Point point;
  int handle;
};

// In edgeDragOffsetTakenOff the pointer at y 231 less the offset 150 is 81, next to the top edge
// at 80, so the bottom edge being dragged now counts as the top one. In cornerDragClampedIntoImage
// the point (500, 500) is first pulled back to the image's corner and can therefore still be
// matched.
const HitCase kHitCases[] = {
    // idle: the first handle that holds the point
    {"topLeftCorner", kFrame, true, -1, {0, 0}, {120, 80}, kHandleTopLeft},
    {"topRightCorner", kFrame, true, -1, {0, 0}, {218, 80}, kHandleTopRight},
    {"bottomRightCorner", kFrame, true, -1, {0, 0}, {220, 230}, kHandleBottomRight},
    {"topEdge", kFrame, true, -1, {0, 0}, {170, 80}, kHandleTopEdge},
    {"rightEdge", kFrame, true, -1, {0, 0}, {219, 150}, kHandleRightEdge},
    {"insideTheFrame", kFrame, true, -1, {0, 0}, {170, 150}, kHandleFrame},
    {"imageOutsideTheFrame", kFrame, true, -1, {0, 0}, {110, 300}, kHandleImage},
    {"imageRightAndBottomExcluded", kFrame, true, -1, {0, 0}, {300, 350}, kHandleNone},
    {"outsideTheImage", kFrame, true, -1, {0, 0}, {50, 50}, kHandleNone},
    // without a crop every handle found starts a new frame
    {"zeroCropCornerStartsNewFrame", kZero, true, -1, {0, 0}, {101, 51}, kHandleImage},
    {"zeroCropInsideImageStartsNewFrame", kZero, true, -1, {0, 0}, {170, 150}, kHandleImage},
    {"zeroCropOutsideImageNothing", kZero, true, -1, {0, 0}, {50, 50}, kHandleNone},
    // during a drag the grabbed kind of handle stays
    {"movingFrameStaysMoving", kFrame, true, kHandleFrame, {0, 0}, {10, 10}, kHandleFrame},
    {"edgeDragOffsetTakenOff", kFrame, true, kHandleBottomEdge, {0, 150}, {170, 231}, kHandleTopEdge},
    {"edgeDragElsewhereIsTheOtherEdge", kFrame, true, kHandleTopEdge, {0, 0}, {170, 300}, kHandleBottomEdge},
    {"cornerDragClampedIntoImage", kFrame, true, kHandleBottomRight, {0, 0}, {500, 500}, kHandleBottomRight},
    {"newFrameDragOverTopLeft", kFrame, true, kHandleImage, {0, 0}, {121, 81}, kHandleTopLeft},
    // a standard paper size has no frame
    {"standardPaperSize", kFrame, false, -1, {0, 0}, {170, 150}, kHandleNone},
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class CropHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(CropHitTest, FindsTheHandle) {
  const HitCase& c = GetParam();
  // The drag is filled in by hand, so a row can describe a drag in progress without the press and
  // moves that would lead to it.
  CropDrag drag;
  drag.state = c.dragState;
  drag.offsetX = c.offset.x;
  drag.offsetY = c.offset.y;
  EXPECT_EQ(HitTestCropFrame(drag, PaneFor(c.crop, c.customSize), c.crop, c.point.x, c.point.y), c.handle);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropHitTest, testing::ValuesIn(kHitCases),
                         [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST(CropHitTest, PaneWithoutUsableAreaOrImageGrabsNothing) {
  // Each row has one dimension that is zero or negative, which would otherwise serve as a divisor
  // when pixels are converted to crop units.
  const struct {
    const char* name;
    PaneArea area;
    PixelRect image;
  } cases[] = {
      {"areaOfNoWidth", {0.0, 300.0}, kImage},
      {"areaOfNoHeight", {200.0, -1.0}, kImage},
      {"emptyImageRectangle", kArea, {100, 50, 300, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CropPane pane = PaneFor(kFrame, true, c.area, c.image);
    EXPECT_EQ(HitTestCropFrame(CropDrag{}, pane, kFrame, 170, 150), kHandleNone);
    CropDrag drag;
    // The handle is passed in directly, so the refusal has to come from BeginCropDrag itself and
    // not from a hit test that found nothing.
    EXPECT_FALSE(BeginCropDrag(&drag, kHandleImage, pane, 170, 150));
    EXPECT_FALSE(drag.Active());
    // A drag somehow left running is not fed through the divisions either.
    drag.state = kHandleImage;
    CropRect crop = kFrame;
    EXPECT_FALSE(MoveCropDrag(&drag, &crop, pane, 250, 250));
    ExpectCropNear(crop, kFrame);
  }
}

// Press, moves and release, as the window feeds them.
struct DragCase {
  // A row's crop is checked after the release, not after each move, because the minimum size is
  // applied on release.
  const char* name;
  CropRect start;
  bool customSize;
  Point press;
  std::vector<Point> moves;
  bool started;
  CropRect released;
};

// The smallest frame is 12.7 wide and high. Pressing at 121 on an edge at 120 leaves an offset of
// 1, so a move to 226 puts the edge at 225, crop 125. That is past the right edge at 120, so the
// sides swap, and the width of 5 grows on the dragged side to 132.7. At the image border there is
// no room on that side, so the frame from 190 to 200 grows to the left, to 187.3.
const DragCase kDragCases[] = {
    // new frames
    {"newFrameSpansTheDrag", kZero, true, {130, 100}, {{150, 120}, {180, 160}}, true, {30, 50, 80, 110}},
    {"newFrameDrawnBackwards", kZero, true, {180, 160}, {{130, 100}}, true, {30, 50, 80, 110}},
    {"moveOfTwoPixelsLeavesNoFrame", kZero, true, {130, 100}, {{132, 102}, {128, 98}}, true, kZero},
    {"newFrameFiveWideWidenedOnRelease", kZero, true, {130, 100}, {{135, 200}}, true, {30, 50, 42.7, 150}},
    {"newFrameClickOnlyGivesNothing", kZero, true, {130, 100}, {}, true, kZero},
    {"newFrameDraggedOffTheCornerGetsMinimum", kZero, true, {100, 50}, {{90, 40}}, true, {0, 0, 12.7, 12.7}},
    // edges and corners
    {"leftEdgeDraggedPastRightSwaps", kFrame, true, {121, 150}, {{251, 150}}, true, {120, 30, 150, 180}},
    {"leftEdgeJustPastRightWidensDraggedSide", kFrame, true, {121, 150}, {{226, 150}}, true,
     {120, 30, 132.7, 180}},
    {"rightEdgeTooCloseWidensRight", kFrame, true, {219, 150}, {{126, 150}}, true, {20, 30, 32.7, 180}},
    {"topLeftCornerTooLowWidensTop", kFrame, true, {120, 80}, {{200, 225}}, true, {100, 167.3, 120, 180}},
    {"bottomEdgeDraggedOutsideClampedToImage", kFrame, true, {170, 230}, {{170, 900}}, true, {20, 30, 120, 300}},
    {"narrowFrameAtRightBorderMovedLeft", {190, 30, 200, 180}, true, {298, 150}, {{299, 150}}, true,
     {187.3, 30, 200, 180}},
    // moving the frame keeps its size and stops at the borders
    {"moveFrame", kFrame, true, {170, 150}, {{180, 170}}, true, {30, 50, 130, 200}},
    {"moveFrameStopsTopLeft", kFrame, true, {170, 150}, {{20, 10}}, true, {0, 0, 100, 150}},
    {"moveFrameStopsBottomRight", kFrame, true, {170, 150}, {{400, 400}}, true, {100, 150, 200, 300}},
    // a standard paper size ignores the mouse
    {"standardPaperSizeIgnoresClicks", kFrame, false, {170, 150}, {{180, 170}}, false, kFrame},
};

// Lets a failure print the row's name in place of the struct's bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class CropDragSequence : public testing::TestWithParam<DragCase> {};

TEST_P(CropDragSequence, GivesTheCropOnRelease) {
  const DragCase& c = GetParam();
  CropRect crop = c.start;
  CropDrag drag;
  // The press is looked up with an idle drag, so the handle depends on the frame and the point
  // alone.
  const int handle = HitTestCropFrame(drag, PaneFor(crop, c.customSize), crop, c.press.x, c.press.y);
  ASSERT_EQ(BeginCropDrag(&drag, handle, PaneFor(crop, c.customSize), c.press.x, c.press.y), c.started);
  // The moves are fed in even when the drag was refused, so the row with a standard paper size
  // also shows that MoveCropDrag leaves the crop alone while no drag is active.
  for (const Point& p : c.moves) {
    // The window recomputes the geometry after every change, as the next move sees it.
    MoveCropDrag(&drag, &crop, PaneFor(crop, c.customSize), p.x, p.y);
  }
  // The area is passed because widening a narrow frame has to stop at its borders.
  if (c.started) EndCropDrag(&drag, &crop, kArea);
  EXPECT_FALSE(drag.Active());
  // A moved flag left over from this drag would make the next plain click look like a drag.
  EXPECT_FALSE(drag.moved);
  ExpectCropNear(crop, c.released, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropDragSequence, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

TEST(CropDoubleClick, SelectsTheWholeAreaOnlyFromTheImageOutsideTheFrame) {
  // The same point (170, 150) gives opposite answers: with a frame around it nothing is selected,
  // while a zero crop has no frame and so the point counts as bare image. Outside the image, or
  // with a standard paper size, a double click does nothing.
  const struct {
    const char* name;
    CropRect crop;
    bool customSize;
    Point point;
    bool selects;
  } cases[] = {
      {"imageOutsideFrame", kFrame, true, {110, 300}, true},
      {"insideFrame", kFrame, true, {170, 150}, false},
      {"outsideImage", kFrame, true, {50, 50}, false},
      {"zeroCrop", kZero, true, {170, 150}, true},
      {"standardPaperSize", kFrame, false, {110, 300}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DoubleClickSelectsWholeArea(PaneFor(c.crop, c.customSize), c.point.x, c.point.y), c.selects);
  }
}

}  // namespace
}  // namespace tanzelot
