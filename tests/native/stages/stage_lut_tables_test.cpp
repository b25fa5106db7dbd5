// The page's tone tables equal the LUT filters chained by hand in the fixed order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"
#include "tests/native/stages/reference_chain.h"
#include "tests/native/stages/stage_test_support.h"

namespace tanzelot::test {
namespace {

// Fills only curve 0 and records the full count even above five, leaving it to the code under test
// to limit how many points it uses.
void SetPoints(ScanParameters* p, int32_t mode, std::vector<std::pair<int32_t, int32_t>> points) {
  p->toneCurveMode = mode;
  p->toneCurvePointCount[0] = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    p->toneCurvePoints[0][i][0] = points[i].first;
    p->toneCurvePoints[0][i][1] = points[i].second;
  }
}

// Each case is checked twice: the built tables must equal the reference, and the reference must be
// an identity or not as the case states. Without the second check, a setting that had no effect on
// either side would pass unnoticed.
TEST(StageLutTablesTest, TablesEqualTheFiltersChainedInOrder) {
  struct Case {
    const char* name;
    std::function<void(ScanParameters*)> change;
    bool identity;  // the adjustments leave every table unchanged
  } const kCases[] = {
      {"neutral", [](ScanParameters*) {}, true},
      {"balance", [](ScanParameters* p) {
         p->balanceShadows[1] = 30; p->balanceMidtones[2] = -40; p->balanceHighlights[3] = 55;
         p->balanceShadows[0] = 99;  // the master element is not read
       }, false},
      {"levels", [](ScanParameters* p) {
         p->blackPoint[0] = 20; p->whitePoint[0] = 230; p->gamma[0] = 1700;
         p->blackLevel[0] = 10; p->whiteLevel[0] = 240;
       }, false},
      {"gamma_curve", [](ScanParameters* p) { p->toneCurveMode = 2; p->toneCurveValue[0] = -60; }, false},
      {"polyline", [](ScanParameters* p) { SetPoints(p, 3, {{0, 10}, {60, 90}, {128, 120}, {200, 230}, {255, 250}}); }, false},
      // three points: the third lands in cuP3 ahead of the default cuP4 (192, 192), so x
      // no longer increases and the curve filter leaves the tables alone
      {"spline_three_points", [](ScanParameters* p) { SetPoints(p, 4, {{0, 0}, {70, 40}, {255, 255}}); }, true},
      // points past the fifth have no key and are ignored
      {"seven_points", [](ScanParameters* p) {
         SetPoints(p, 4, {{0, 0}, {50, 70}, {100, 140}, {180, 200}, {255, 255}, {10, 250}, {20, 0}});
       }, false},
      {"everything_reversed", [](ScanParameters* p) {
         p->balanceMidtones[1] = 20; p->gamma[0] = 800; p->brightness[0] = -25; p->contrast[0] = 40;
         p->toneCurveMode = 2; p->toneCurveValue[0] = 35; p->colorReverse = 1;
       }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh neutral record per case keeps one case's changes out of the next.
    ScanParameters p = PageParameters(24, 24, 8, 8);
    c.change(&p);
    StageLutTables tables;
    ASSERT_EQ(BuildStageLutTables(p, &tables), 0);
    uint8_t r[256], g[256], b[256];
    ReferenceTables(p, r, g, b);
    // Copies into vectors so that contents are compared, not pointers.
    EXPECT_EQ(std::vector<uint8_t>(tables.r.get(), tables.r.get() + 256), std::vector<uint8_t>(r, r + 256));
    EXPECT_EQ(std::vector<uint8_t>(tables.g.get(), tables.g.get() + 256), std::vector<uint8_t>(g, g + 256));
    EXPECT_EQ(std::vector<uint8_t>(tables.b.get(), tables.b.get() + 256), std::vector<uint8_t>(b, b + 256));
    bool identity = true;
    for (int i = 0; i < 256; ++i) identity = identity && r[i] == i && g[i] == i && b[i] == i;
    EXPECT_EQ(identity, c.identity);
    // At 24 bits the tables may be skipped exactly when all three map every value to itself.
    EXPECT_EQ(StageLutNeeded(p, 24, tables), !identity);
  }
}

// Kept out of the comparison above because ReferenceTables would accept mode 5 and use its legacy
// spline, whereas the builder must refuse with 2 and leave nothing built.
TEST(StageLutTablesTest, UnknownCurveModeBuildsNoTables) {
  ScanParameters p = PageParameters(24, 24, 8, 8);
  p.toneCurveMode = 5;
  StageLutTables tables;
  EXPECT_EQ(BuildStageLutTables(p, &tables), 2);
  EXPECT_FALSE(tables.Built());
}

TEST(StageLutTablesTest, ReverseSwapsEntriesEndForEnd) {
  ScanParameters p = PageParameters(24, 24, 8, 8);
  p.colorReverse = 1;
  StageLutTables tables;
  ASSERT_EQ(BuildStageLutTables(p, &tables), 0);
  // The neutral tables are identities, so reversing them gives 255 - i: entry 0 holds 255 and
  // entry 255 holds 0.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.g[i], 255 - i) << i;
  EXPECT_TRUE(StageLutNeeded(p, 8, tables));
  p.colorReverse = 0;
  // The tables are still the reversed ones; with 1-bit output the answer must follow the record's
  // colorReverse, not the table contents.
  EXPECT_FALSE(StageLutNeeded(p, 1, tables));
}

}  // namespace
}  // namespace tanzelot::test
