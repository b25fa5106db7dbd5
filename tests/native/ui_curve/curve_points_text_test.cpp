#include "scanner/tanzelot/ui/curve/curve_points_text.h"

#include <gtest/gtest.h>

namespace tanzelot {
namespace {

// Favourites and the registry may hold any count or text; the control must get at
// least two points in order, or the defaults.
TEST(CurvePointsFromSettings, TakesAtMostFiveValidPointsElseTheDefaults) {
  const std::vector<CurvePoint> defaults = DefaultCurvePoints();
  struct Case {
    int count;
    const char* text;
    std::vector<CurvePoint> expected;
  } cases[] = {
      {5, "0,0,64,70,128,140,192,200,255,255", {{0, 0}, {64, 70}, {128, 140}, {192, 200}, {255, 255}}},
      {2, "0,0,64,70,128,140,192,200,255,255", {{0, 0}, {64, 70}}},
      {9, "0,0,64,70,128,140,192,200,255,255,255,255,255,255", {{0, 0}, {64, 70}, {128, 140}, {192, 200}, {255, 255}}},
      {5, "10,20,30,40,50", {{10, 20}, {30, 40}}},  // only two whole pairs present
      {5, "0,0,64,64,128,128x", {{0, 0}, {64, 64}, {128, 128}}},
      {1, "0,0,64,64", defaults},                   // one point is no curve
      {0, "0,0,64,64", defaults},
      {-3, "0,0,64,64", defaults},
      {5, "", defaults},
      {5, "7", defaults},
      {5, "0,0,64,64,32,128", defaults},            // x decreasing
      {5, "0,0,64,-1,128,128", defaults},           // y below 0
      {5, "0,0,300,64", defaults},                  // x beyond 255
      {5, "0,0,,64,64", defaults},
      {3, "0,0, 64,64,255,255", {{0, 0}, {64, 64}, {255, 255}}},  // blanks as the C reader takes them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " \"" << c.text << "\"");
    EXPECT_EQ(CurvePointsFromSettings(c.count, c.text), c.expected);
  }
}

TEST(CurvePointsText, JoinsPairsWithCommasAndReadsBack) {
  const std::vector<CurvePoint> points = {{0, 0}, {64, 70}, {128, 140}, {192, 200}, {255, 255}};
  EXPECT_EQ(CurvePointsText(points), "0,0,64,70,128,140,192,200,255,255");
  EXPECT_EQ(CurvePointsFromSettings(5, CurvePointsText(points)), points);
  EXPECT_EQ(CurvePointsText({}), "");
}

}  // namespace
}  // namespace tanzelot
