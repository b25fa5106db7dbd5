// Scaling of the main dialog's children and its pane colour.
#include "scanner/tanzelot/ui/main/main_layout.h"

#include <gtest/gtest.h>

namespace tanzelot {
namespace {

// Checks two calculations of the main dialog, the scaling of a child's rectangle and the colour of
// its pane. Scaling multiplies the edges by the ratio and truncates, except that some controls get
// their bottom from the scaled top plus the unscaled height.
TEST(MainDialogScaling, ChildrenScaledDropDownsKeepTheirHeight) {
  struct Case {
    const char* name;
    int control;
    PixelRect rect;
    double ratio;
    PixelRect expected;
  } const kCases[] = {
      {"ButtonAt1.5", 1003, {10, 20, 85, 43}, 1.5, {15, 30, 127, 64}},
      {"ScanTypeKeepsHeight", 2008, {10, 20, 110, 220}, 1.5, {15, 30, 165, 230}},
      {"FeederKeepsHeight", 2059, {7, 7, 60, 150}, 2.0, {14, 14, 120, 157}},
      {"ScaleEditScales", 2060, {7, 7, 60, 30}, 2.0, {14, 14, 120, 60}},
      {"TruncatedTowardZero", 1005, {-3, 1, 2, 4}, 1.5, {-4, 1, 3, 5}},
      {"RatioOne", 2009, {1, 2, 3, 4}, 1.0, {1, 2, 3, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // For the button, 85 * 1.5 = 127.5 gives 127. Control 2008 is 200 high, so its bottom is 30 +
    // 200 = 230 and not 330. With a negative edge, -3 * 1.5 = -4.5 gives -4, where rounding down
    // would give -5.
    const PixelRect r = ScaleMainDialogChild(c.control, c.rect, c.ratio);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(MainDialogPane, ColourIsThreeQuartersOfTheButtonFace) {
  // Each channel is scaled by itself: 0xF0 is 240, and 240 * 75 / 100 = 180 is 0xB4.
  EXPECT_EQ(PaneColourOf(0xF0F0F0), 0xB4B4B4u);
  EXPECT_EQ(PaneColourOf(0x00FF0001), 0x00BF0000u);  // 1 * 75 / 100 truncates to 0
  EXPECT_EQ(PaneColourOf(0xFF000000), 0u);           // nothing above the three channels
}

}  // namespace
}  // namespace tanzelot
