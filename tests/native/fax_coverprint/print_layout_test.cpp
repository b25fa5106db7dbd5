// The printed page: A4 at 392 dpi, the layout unit, line ends, the bottom line, the
// recipient block and the printed logo.
#include <gtest/gtest.h>

#include <climits>

#include "fax/coverprint/print_layout.h"

namespace fax {
namespace {

// 210 mm * 392 / 25.4 = 3240.9 and 297 mm * 392 / 25.4 = 4583.6, both truncated. The bottom line
// lies 20 units up, 4583 - 640 = 3943, and stops 15 units (480) short of either side.
TEST(PrintPage, PortraitA4) {
  const PrintPage page = A4PrintPage(1);
  EXPECT_EQ(page.width, 3240);
  EXPECT_EQ(page.height, 4583);
  EXPECT_EQ(LayoutUnit(page), 32);  // min(3240 / 101, 4583 / 130) = min(32, 35)
  EXPECT_EQ(page.maxRecipients, 10);
  const PrintLine bottom = BottomLine(page, LayoutUnit(page));
  EXPECT_EQ(bottom.y1, 3943);
  EXPECT_EQ(bottom.y2, 3943);
  EXPECT_EQ(bottom.x1, 480);
  EXPECT_EQ(bottom.x2, 2760);
}

// Only the value 1 means portrait; unknown values fall back to landscape, with half the
// recipients.
TEST(PrintPage, LandscapeA4ForAnyOtherOrientation) {
  for (int orientation : {2, 0, -1}) {
    SCOPED_TRACE(orientation);
    const PrintPage page = A4PrintPage(orientation);
    EXPECT_EQ(page.width, 4583);
    EXPECT_EQ(page.height, 3240);
    EXPECT_EQ(LayoutUnit(page), 32);  // min(4583 / 130, 3240 / 101) = min(35, 32)
    EXPECT_EQ(page.maxRecipients, 5);
  }
}

// A grid with no columns or no rows would divide by zero, so the unit is 0 instead.
TEST(PrintPage, EmptyGridHasNoUnit) {
  EXPECT_EQ(LayoutUnit({3240, 4583, 0, 130, 10}), 0);
  EXPECT_EQ(LayoutUnit({3240, 4583, 101, 0, 10}), 0);
}

TEST(LineEnd, NegativeValuesCountFromTheFarEdge) {
  struct Row {
    int value, unit, extent, expected;
  } const rows[] = {
      {10, 32, 3240, 320},
      {-15, 32, 3240, 2760},  // SX = -15: 15 units left of the right edge
      {-15, 1, 500, 485},     // the preview's unit is one pixel
      {0, 32, 3240, 0},
      {INT_MAX, 32, 3240, INT_MAX},  // saturates instead of overflowing
      {INT_MIN, 32, 3240, INT_MIN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    // A value from 0 up gives value * unit, a negative one extent + value * unit: 3240 - 15 * 32 =
    // 2760.
    EXPECT_EQ(LineEnd(r.value, r.unit, r.extent), r.expected);
  }
}

// The chosen count alone decides on the all-users line, and then nobody is listed. Otherwise the
// list is as long as the smaller of the chosen count and the records in the file, and a count of 0
// or less lists nobody.
TEST(PlanRecipients, ListOrAllUsersLine) {
  struct Row {
    const char* name;
    int chosen, records, max;
    bool allUsers;
    int listed;
  } const rows[] = {
      {"portrait_11_all_users", 11, 11, 10, true, 0},
      {"portrait_10_listed", 10, 10, 10, false, 10},
      {"landscape_6_all_users", 6, 6, 5, true, 0},
      {"landscape_5_listed", 5, 5, 5, false, 5},
      {"file_holds_fewer", 3, 1, 10, false, 1},
      {"file_empty", 3, 0, 10, false, 0},
      {"count_0", 0, 4, 10, false, 0},
      {"count_negative", -1, 4, 10, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const RecipientPlan plan = PlanRecipients(r.chosen, r.records, r.max);
    EXPECT_EQ(plan.allUsers, r.allUsers);
    EXPECT_EQ(plan.recipients, r.listed);
  }
}

// The first line is already one line height below the anchor: 1000 + (4 * 1 + 0 + 1) * 60 = 1300
// for the second recipient.
TEST(PlanRecipients, FourLinesPerRecipientBelowTheAnchor) {
  EXPECT_EQ(RecipientLineY(1000, 60, 0, 0), 1060);
  EXPECT_EQ(RecipientLineY(1000, 60, 0, 3), 1240);
  EXPECT_EQ(RecipientLineY(1000, 60, 1, 0), 1300);
}

TEST(PrintedLogo, PixelsTimesZoomTimesFourOverHundred) {
  const PrintPage page = A4PrintPage(1);
  struct Row {
    const char* name;
    int zoom, x, y;
    CoverRect expected;
  } const rows[] = {
      {"zoom_100_centred", 100, 50, 50, {1420, 2191, 1820, 2391}},  // 400 x 200
      {"far_corner", 100, 100, 100, {2840, 4383, 3240, 4583}},
      {"zoom_33_truncates", 33, 0, 0, {0, 0, 132, 66}},
      // a zoom stored as 0 (Enter before the edit lost the focus) prints at 10 %
      {"zoom_0_prints_at_10", 0, 0, 0, {0, 0, 40, 20}},
      {"zoom_4000_prints_at_400", 4000, 0, 0, {0, 0, 1600, 800}},
      {"percent_out_of_range", 100, 150, -20, {2840, 0, 3240, 200}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The position is a percentage of the room the logo leaves: (3240 - 400) * 50 / 100 = 1420 and
    // (4583 - 200) * 50 / 100 = 2191. Zoom is held to 10 to 400 and the percentages to 0 to 100,
    // so the logo stays on the page.
    const CoverRect logo = PrintedLogo(page, 100, 50, r.zoom, r.x, r.y);
    EXPECT_EQ(logo, r.expected) << logo.left << "," << logo.top << "," << logo.right << "," << logo.bottom;
  }
}

}  // namespace
}  // namespace fax
