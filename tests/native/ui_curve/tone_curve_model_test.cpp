#include "scanner/tanzelot/ui/curve/tone_curve_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/ui/curve/curve_points_text.h"

namespace tanzelot {
namespace {

// A 262-pixel square control: a 256-pixel drawing area at (3, 3), so value x lies at
// pixel 3 + x and value y at pixel 258 - y.
class CurveFixture : public testing::Test {
 protected:
  void SetUp() override {
    model.SetClientSize(262, 262);
    ASSERT_TRUE(model.SetPoints(DefaultCurvePoints()));
  }
  static int Px(int x) { return 3 + x; }
  static int Py(int y) { return 258 - y; }
  // Presses on point i's pixel, moves to the given values' pixels and lets go.
  void Drag(int i, int toX, int toY) {
    const CurvePoint p = model.point(i);
    ASSERT_TRUE(model.Press(Px(p.x), Py(p.y)));
    ASSERT_EQ(model.selected(), i);
    model.MoveTo(Px(p.x), Py(p.y));
    model.MoveTo(Px(toX), Py(toY));
    EXPECT_TRUE(model.EndDrag());
  }
  ToneCurveModel model;
};

TEST_F(CurveFixture, DragsStopAtTheirNeighboursBounds) {
  struct Case {
    int point, toX, toY;
    CurvePoint expected;
  } cases[] = {
      {2, 0, 128, {68, 128}},     // middle point to the far left: 64 + 4
      {2, 255, 10, {188, 10}},    // to the right: 192 - 4, y free
      {0, 255, 0, {60, 0}},       // first point to the right: 64 - 4
      {4, 0, 255, {196, 255}},    // last point to the left: 192 + 4
      {1, 70, 300, {70, 255}},    // y beyond the area stays 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point << " to " << c.toX << "," << c.toY);
    ASSERT_TRUE(model.SetPoints(DefaultCurvePoints()));
    Drag(c.point, c.toX, c.toY);
    EXPECT_EQ(model.point(c.point), c.expected);
  }
}

// Neighbours 2 apart leave no room for the 4-wide gaps: the point keeps its x (instead
// of jumping past its right neighbour) and y still follows.
TEST_F(CurveFixture, CrossedBoundsKeepXAndYStillMoves) {
  const std::vector<CurvePoint> tight = {{0, 0}, {100, 50}, {101, 60}, {102, 70}, {255, 255}};
  for (int toX : {0, 101, 255}) {
    SCOPED_TRACE(toX);
    ASSERT_TRUE(model.SetPoints(tight));
    Drag(2, toX, 200);
    EXPECT_EQ(model.point(2), (CurvePoint{101, 200}));
    EXPECT_TRUE(ToneCurveTextValid(5, CurvePointsText(model.GetPoints())));
  }
  ASSERT_TRUE(model.SetPoints(tight));
  ASSERT_TRUE(model.Press(Px(101), Py(60)));
  model.EndDrag();
  EXPECT_EQ(model.Key(CurveKey::kRight, false, false), CurveKeyAction::kNone);
  EXPECT_EQ(model.Key(CurveKey::kUp, false, false), CurveKeyAction::kChanged);
  EXPECT_EQ(model.point(2), (CurvePoint{101, 61}));
}

TEST_F(CurveFixture, HitTestFindsThePointOfTheColumnStretch) {
  struct Case {
    int x, y, expected;
  } cases[] = {
      {Px(0), Py(255), 0},      // far left column grabs the first point however far away
      {Px(255), Py(0), 4},      // far right the last
      {Px(64), Py(64), 1},
      {Px(70), Py(80), 1},      // near point 1, in its stretch
      {Px(96), Py(250), -1},    // too far from every point
      {Px(128), Py(128), 2},
      {0, Py(128), 0},          // left of the drawing area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(model.HitTest(c.x, c.y), c.expected);
  }
  model.SetMode(curve_mode::kValueInput);
  EXPECT_EQ(model.HitTest(Px(64), Py(64)), -1);
  EXPECT_FALSE(model.Press(Px(64), Py(64)));
}

// Fewer than two points would let the hit test read the point before the first.
TEST(ToneCurveModel, SetPointsRefusesCountsOutsideTwoToSixteen) {
  ToneCurveModel model;
  model.SetClientSize(262, 262);
  EXPECT_EQ(model.HitTest(3, 258), -1);  // no points yet
  std::vector<CurvePoint> points(17);
  for (int i = 0; i < 17; ++i) points[i] = {i * 15, i * 15};
  for (int count : {-1, 0, 1, 17}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(model.SetPoints(count, points.data()));
    EXPECT_EQ(model.count(), 0);
  }
  EXPECT_TRUE(model.SetPoints(2, points.data()));
  EXPECT_EQ(model.count(), 2);
  EXPECT_TRUE(model.SetPoints(16, points.data()));
  EXPECT_EQ(model.GetPoints(), std::vector<CurvePoint>(points.begin(), points.begin() + 16));
}

TEST_F(CurveFixture, PressWithinThreePixelsKeepsTheOffsetFartherJumps) {
  // 2 pixels right of point 1 (64, 64): the point stays 2 pixels left of the cursor.
  ASSERT_TRUE(model.Press(Px(66), Py(64)));
  model.MoveTo(Px(66), Py(64));
  EXPECT_EQ(model.point(1), (CurvePoint{64, 64}));
  model.MoveTo(Px(76), Py(64));
  EXPECT_EQ(model.point(1), (CurvePoint{74, 64}));
  model.EndDrag();
  // 10 pixels below point 1: it jumps to the cursor at the first move.
  ASSERT_TRUE(model.SetPoints(DefaultCurvePoints()));
  ASSERT_TRUE(model.Press(Px(64), Py(54)));
  EXPECT_TRUE(model.MoveTo(Px(64), Py(54)));
  EXPECT_EQ(model.point(1), (CurvePoint{64, 54}));
  EXPECT_TRUE(model.EndDrag());
  EXPECT_FALSE(model.EndDrag());
}

TEST_F(CurveFixture, KeysMoveTheSelectedPointWithinItsBounds) {
  // Select the last point with Ctrl+Shift+Tab from the first (wraps).
  EXPECT_EQ(model.selected(), 0);
  EXPECT_EQ(model.Key(CurveKey::kTab, true, true), CurveKeyAction::kChanged);
  EXPECT_EQ(model.selected(), 4);
  EXPECT_EQ(model.Key(CurveKey::kRight, false, false), CurveKeyAction::kNone);  // x 255 already
  EXPECT_EQ(model.Key(CurveKey::kUp, false, false), CurveKeyAction::kNone);     // y 255 already
  EXPECT_EQ(model.Key(CurveKey::kDown, false, false), CurveKeyAction::kChanged);
  for (int i = 0; i < 100; ++i) model.Key(CurveKey::kLeft, false, false);
  EXPECT_EQ(model.point(4), (CurvePoint{196, 254}));  // 4 from its neighbour at 192
  // Ctrl+Tab on the last point selects the first; plain Tab leaves the control.
  EXPECT_EQ(model.Key(CurveKey::kTab, true, false), CurveKeyAction::kChanged);
  EXPECT_EQ(model.selected(), 0);
  EXPECT_EQ(model.Key(CurveKey::kLeft, false, false), CurveKeyAction::kNone);  // x 0 already
  EXPECT_EQ(model.Key(CurveKey::kTab, false, false), CurveKeyAction::kNextControl);
  EXPECT_EQ(model.Key(CurveKey::kTab, false, true), CurveKeyAction::kPreviousControl);
  EXPECT_EQ(model.Key(CurveKey::kOther, false, false), CurveKeyAction::kDefault);
}

TEST_F(CurveFixture, ReadoutShowsTheSelectionOrTheCurveUnderTheCursor) {
  model.SetMode(curve_mode::kFolded);
  ASSERT_TRUE(model.SetPoints({{0, 0}, {64, 128}, {128, 192}, {192, 224}, {255, 255}}));
  int x = 0, y = 0;
  EXPECT_TRUE(model.Readout(true, false, 0, 0, &x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(model.Readout(false, true, Px(64), Py(0), &x, &y));
  EXPECT_EQ(x, 64);
  EXPECT_EQ(y, 128);
  EXPECT_FALSE(model.Readout(false, true, 1, 100, &x, &y));
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  EXPECT_FALSE(model.Readout(false, false, Px(64), Py(0), &x, &y));
}

TEST_F(CurveFixture, TableComesFromThePipelinesCurveFilter) {
  const FilterPoint diagonal[5] = {{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}};
  const std::vector<CurvePoint> bent = {{0, 20}, {64, 100}, {128, 160}, {192, 210}, {255, 240}};
  FilterPoint bentF[5];
  for (int i = 0; i < 5; ++i) bentF[i] = {float(bent[i].x), float(bent[i].y)};
  struct Case {
    int mode, value, style;
    const FilterPoint* points;
  } cases[] = {
      {curve_mode::kCurved, 0, curve_style::kSpline, bentF},
      {curve_mode::kFolded, 0, curve_style::kPolyline, bentF},
      {curve_mode::kValueInput, 40, curve_style::kGamma, diagonal},
      {curve_mode::kValueInput, -70, curve_style::kGamma, diagonal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
    ToneCurveModel m;
    m.SetValue(c.value);
    m.SetMode(c.mode);
    ASSERT_TRUE(m.SetPoints(bent));
    EXPECT_EQ(m.RebuildLut(), 0);
    uint8_t expected[256];
    ASSERT_TRUE(BuildToneCurve(c.style, c.value, c.points, expected));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(m.table()[i], expected[i]) << i;
  }
  // A mode outside 0..4 is refused and keeps the table.
  ToneCurveModel m;
  m.SetMode(curve_mode::kFolded);
  ASSERT_TRUE(m.SetPoints(bent));
  const auto before = m.table();
  m.SetMode(7);
  EXPECT_EQ(m.RebuildLut(), 2);
  EXPECT_EQ(m.table(), before);
}

TEST_F(CurveFixture, ValueRepaintsOnlyInValueMode) {
  EXPECT_FALSE(model.SetValue(50));  // curved line: the value is not shown
  EXPECT_TRUE(model.SetMode(curve_mode::kValueInput));
  EXPECT_FALSE(model.SetMode(curve_mode::kValueInput));
  const auto before = model.table();
  EXPECT_TRUE(model.SetValue(-50));
  EXPECT_NE(model.table(), before);
  EXPECT_FALSE(model.SetValue(-50));
}

TEST(ToneCurveVertices, WideAreaHasOneVertexPerValue) {
  ToneCurveModel model;
  model.SetClientSize(300, 300);
  model.SetMode(0);
  ASSERT_TRUE(model.SetPoints(DefaultCurvePoints()));
  const std::vector<PixelPoint> v = model.CurveVertices();
  ASSERT_EQ(v.size(), 256u);
  EXPECT_EQ(v.front(), (PixelPoint{3, 3 + 294 - 1}));
  EXPECT_EQ(v.back(), (PixelPoint{3 + 293, 3}));
}

// A square of side 1 or less has no column span to interpolate over (s - 1 = 0).
TEST(ToneCurveVertices, NarrowAreaAddsPointsAndSurvivesTinySides) {
  ToneCurveModel model;
  model.SetMode(curve_mode::kFolded);
  ASSERT_TRUE(model.SetPoints({{0, 0}, {1, 100}, {4, 200}, {128, 220}, {255, 255}}));
  for (int side : {6, 7, 5, 0}) {
    SCOPED_TRACE(side);
    model.SetClientSize(side, side);
    EXPECT_TRUE(model.CurveVertices().empty());
  }
  model.SetClientSize(16, 16);  // s = 10
  const std::vector<PixelPoint> v = model.CurveVertices();
  // Column 0: the sample (height 0), then points 1 and 2 (heights 3 and 7) in list order.
  ASSERT_GE(v.size(), 13u);
  EXPECT_EQ(v[0], (PixelPoint{3, 12}));
  EXPECT_EQ(v[1], (PixelPoint{3, 9}));
  EXPECT_EQ(v[2], (PixelPoint{3, 5}));
  EXPECT_EQ(v[3].x, 4);
  model.SetMode(curve_mode::kValueInput);
  EXPECT_EQ(model.CurveVertices().size(), 10u);  // no points in value mode
}

}  // namespace
}  // namespace tanzelot
