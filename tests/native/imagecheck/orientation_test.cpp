#include "testbed/imagecheck/orientation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace imagecheck {
namespace {

// A scanner image 3 pixels wide and 2 rows high; where its top-left and top-right
// pixels land in the delivered picture (row, column).
struct Landing {
  int orientation;
  const char* name;
  ScannerPoint topLeft;
  ScannerPoint topRight;
};

constexpr int32_t kScanWidth = 3;
constexpr int32_t kScanRows = 2;

const Landing kLandings[] = {
    {0, "as_scanned", {0, 0}, {0, 2}},
    {1, "mirrored_left_right", {0, 2}, {0, 0}},
    {2, "turned_180", {1, 2}, {1, 0}},
    {3, "mirrored_top_bottom", {1, 0}, {1, 2}},
    // Turned pictures are 2 wide and 3 high.
    {4, "turned_90_counter_clockwise", {2, 0}, {0, 0}},
    {5, "anti_transposed", {2, 1}, {0, 1}},
    {6, "turned_90_clockwise", {0, 1}, {2, 1}},
    {7, "transposed", {0, 0}, {2, 0}},
};

class OrientationLanding : public ::testing::TestWithParam<Landing> {};

TEST_P(OrientationLanding, CornersComeFromTheirScannerPixels) {
  const Landing& c = GetParam();
  const int32_t width = IsTurned(c.orientation) ? kScanRows : kScanWidth;
  const int32_t height = IsTurned(c.orientation) ? kScanWidth : kScanRows;
  const ScannerPoint fromTopLeft = ToScanner(c.orientation, width, height, c.topLeft.row, c.topLeft.column);
  EXPECT_EQ(fromTopLeft.row, 0);
  EXPECT_EQ(fromTopLeft.column, 0);
  const ScannerPoint fromTopRight = ToScanner(c.orientation, width, height, c.topRight.row, c.topRight.column);
  EXPECT_EQ(fromTopRight.row, 0);
  EXPECT_EQ(fromTopRight.column, kScanWidth - 1);

  // Every picture pixel shows a different scanner pixel inside the scanner image.
  std::set<std::pair<int32_t, int32_t>> seen;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ScannerPoint s = ToScanner(c.orientation, width, height, y, x);
      ASSERT_GE(s.row, 0);
      ASSERT_LT(s.row, kScanRows);
      ASSERT_GE(s.column, 0);
      ASSERT_LT(s.column, kScanWidth);
      EXPECT_TRUE(seen.insert({s.row, s.column}).second) << "pixel " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, OrientationLanding, ::testing::ValuesIn(kLandings),
                         [](const ::testing::TestParamInfo<Landing>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace imagecheck
