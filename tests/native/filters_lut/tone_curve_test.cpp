/*
 * Tests the tone curve filter: gamma, polyline and spline styles, the values it refuses, and how
 * its curve is laid over tables that already hold something. MakeCurve sets up a filter, and
 * CurveOf reads its curve by applying it to identity tables. Results are compared with pinned
 * numbers and with reference curves worked out here by other routes, so an error in the filter is
 * not simply repeated. The references assume points with strictly increasing x, so the random
 * tests build their points that way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "tests/native/filters_lut/lut_test_support.h"

namespace {

using namespace tanzelot;
using lut_test::Tables;

using Points = std::array<FilterPoint, kCurvePointCount>;

// The same points as the constructor's defaults. Every segment has slope 1, so both the polyline
// and the spline through them are the identity.
constexpr Points kDiagonal = {{{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}};

// The setters accept out-of-range numbers and even NaN; values are judged only when the filter is
// applied. That is why the refusal tests can build their filters here without failing these
// expectations.
std::unique_ptr<LutFilter> MakeCurve(int32_t style, int32_t value, const Points& points) {
  auto filter = lut_test::MakeFilter(CreateCurveFilter);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kCurS, style), lut_status::kOk);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kCurV, value), lut_status::kOk);
  for (int k = 0; k < kCurvePointCount; ++k) {
    EXPECT_EQ(SetPointProperty(filter.get(), lut_key::kCurvePoints[k], points[k].x, points[k].y),
              lut_status::kOk);
  }
  return filter;
}

// The curve of a filter, read from identity tables (all three must agree).
std::array<uint8_t, 256> CurveOf(LutFilter* filter) {
  // Starting from the identity, entry i ends up as the curve at i. Failures here are reported with
  // EXPECT, so the caller still gets a curve back and its own checks run as well.
  Tables tables;
  EXPECT_EQ(lut_test::ApplyOnce(filter, &tables), lut_status::kOk);
  std::array<uint8_t, 256> curve;
  std::memcpy(curve.data(), tables.r(), 256);
  EXPECT_EQ(std::memcmp(tables.g(), tables.r(), 256), 0);
  EXPECT_EQ(std::memcmp(tables.b(), tables.r(), 256), 0);
  EXPECT_TRUE(tables.GuardsIntact());
  return curve;
}

// Gives tables that are not the identity, so both an unwanted change and a reset to the identity
// show up. The same seed gives the same tables.
Tables RandomTables(uint32_t seed) {
  std::mt19937 rng(seed);
  Tables tables;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) tables.table(c)[i] = static_cast<uint8_t>(rng());
  }
  return tables;
}

// Gamma curve written straight from its definition, with v given.
std::array<uint8_t, 256> GammaReference(int v) {
  // v sets an angle between 0 and 90 degrees and the exponent is 1 / tan of it. Near the middle,
  // 127.5, the exponent is about 1; v = 240 gives about 0.093, a much brighter curve, and v = 14
  // about 11.6, a much darker one. Adding 0.0 makes the division a floating-point one.
  const double g = 1.0 / std::tan(((v + 0.0) / 255) * 3.141592 * 0.5);
  std::array<uint8_t, 256> t;
  for (int i = 0; i < 256; ++i) {
    // Truncates and does not round, which is part of what is pinned: 99.9 must become 99.
    const double value = std::trunc(255 * std::pow((i + 0.0) / 255, g));
    t[i] = value > 255 ? 255 : static_cast<uint8_t>(value);
  }
  return t;
}

// The defaults are the spline style through the diagonal, so the curve has to hit each whole
// number exactly. As values are truncated, a spline that came out slightly below 100 would give 99
// and be seen here.
TEST(ToneCurve, FreshFilterLeavesTablesUnchanged) {
  auto filter = lut_test::MakeFilter(CreateCurveFilter);
  Tables tables = RandomTables(7);
  const Tables before = tables;
  EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  EXPECT_TRUE(tables.Equals(before));
}

// curV x 1.13 is taken in single precision: curV 100 gives v = 240 (double would give
// 239) and curV -100 gives 14.
TEST(ToneCurve, GammaCurveGolden) {
  struct Case {
    int32_t curV;
    // v is curV x 1.13 cut towards zero, plus 127. For 50 that is 56.5, so 56 + 127 = 183; for -37
    // it is -41.81, so -41 + 127 = 86. Rounding down would give 85 in the second case.
    int v;
  } const kCases[] = {{100, 240}, {-100, 14}, {50, 183}, {-37, 86}, {1, 128}, {-1, 126}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.curV);
    auto filter = MakeCurve(curve_style::kGamma, c.curV, kDiagonal);
    EXPECT_EQ(CurveOf(filter.get()), GammaReference(c.v));
  }
  // The two readings of curV 100 give different curves, so the choice is pinned.
  EXPECT_NE(GammaReference(240), GammaReference(239));
  // The closed form for curV 100: g = 1 / tan(3.141592 x 240 / 510).
  const double g = 1.0 / std::tan(3.141592 * 240 / 510);
  auto filter = MakeCurve(curve_style::kGamma, 100, kDiagonal);
  const auto curve = CurveOf(filter.get());
  for (int i = 0; i < 256; ++i) {
    const long double exact = 255.0L * std::pow(i / 255.0L, static_cast<long double>(g));
    // A reference this close to a whole number could be truncated either way depending on the last
    // bits, so it decides nothing.
    if (lut_test::NearInteger(exact)) continue;
    ASSERT_EQ(curve[i], lut_test::TruncClamp(exact)) << i;
  }
  // The two ends come out at exactly 0 and 255, which the loop above skips as whole numbers, so
  // they are checked by themselves.
  EXPECT_EQ(curve[0], 0);
  EXPECT_EQ(curve[255], 255);
}

// curV 0 has to be a case of its own. The formula would give v = 127 and an exponent of about
// 1.006, and entry 128 would then be 127.46, cut to 127.
TEST(ToneCurve, GammaZeroIsIdentityWhateverThePoints) {
  const Points bent = {{{0, 40}, {70, 20}, {128, 200}, {200, 100}, {255, 0}}};
  auto filter = MakeCurve(curve_style::kGamma, 0, bent);
  const auto curve = CurveOf(filter.get());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(curve[i], i);
}

// curS 0 is rewritten to 3 on first use and draws the same spline as 3.
TEST(ToneCurve, LegacyStyleBecomesSpline) {
  const Points bent = {{{0, 0}, {60, 90}, {128, 150}, {190, 215}, {255, 255}}};
  auto legacy = MakeCurve(curve_style::kLegacySpline, 0, bent);
  auto spline = MakeCurve(curve_style::kSpline, 0, bent);
  // The first application matters here: it rewrites the stored style, which the read below
  // observes. The last line then applies the same filter again, now with style 3, and must get the
  // same curve.
  const auto first = CurveOf(legacy.get());
  int32_t style = -1;
  ASSERT_EQ(GetIntProperty(legacy.get(), lut_key::kCurS, &style), lut_status::kOk);
  EXPECT_EQ(style, curve_style::kSpline);
  EXPECT_EQ(first, CurveOf(spline.get()));
  EXPECT_EQ(CurveOf(legacy.get()), first);
}

// Natural cubic spline in the second-derivative form, solved in long double: an
// independent route to the same curve.
long double SplineReference(const Points& p, long double t) {
  // Needs strictly increasing x, because each interval length h is used as a divisor. The result
  // is neither clamped nor truncated; the caller does that.
  long double x[5], y[5], h[4];
  for (int k = 0; k < 5; ++k) {
    x[k] = p[k].x;
    y[k] = p[k].y;
  }
  for (int k = 0; k < 4; ++k) h[k] = x[k + 1] - x[k];
  // Rows for M1..M3 (M0 = M4 = 0), tridiagonal, solved by Gaussian elimination.
  long double a[3][4] = {};
  for (int i = 1; i <= 3; ++i) {
    // Row i - 1 is the equation for the inner point i, and column j stands for M(j + 1). The right
    // side is six times the change of slope at the point, so points on one straight line give
    // zeros and the curve becomes that line.
    long double* row = a[i - 1];
    if (i > 1) row[i - 2] = h[i - 1];
    row[i - 1] = 2 * (h[i - 1] + h[i]);
    if (i < 3) row[i] = h[i];
    row[3] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
  }
  for (int col = 0; col < 3; ++col) {
    for (int row = col + 1; row < 3; ++row) {
      // No row exchange is needed: the diagonal entry, twice the sum of two positive lengths,
      // outweighs the others in its row, so the pivot is never zero.
      const long double f = a[row][col] / a[col][col];
      for (int j = col; j < 4; ++j) a[row][j] -= f * a[col][j];
    }
  }
  // The first and last entries stay 0, which is the natural end condition: no curvature at the end
  // points.
  long double m[5] = {};
  for (int row = 2; row >= 0; --row) {
    long double s = a[row][3];
    for (int j = row + 1; j < 3; ++j) s -= a[row][j] * m[j + 1];
    m[row + 1] = s / a[row][row];
  }
  // Finds the interval that holds t. A t exactly on an inner point uses the interval to its left,
  // which makes no difference because both pieces meet there. The limit of 3 keeps k + 1 inside
  // the arrays.
  int k = 0;
  while (k < 3 && t > x[k + 1]) ++k;
  const long double l = x[k + 1] - t;
  const long double r = t - x[k];
  return m[k] * l * l * l / (6 * h[k]) + m[k + 1] * r * r * r / (6 * h[k]) +
         (y[k] / h[k] - m[k] * h[k] / 6) * l + (y[k + 1] / h[k] - m[k + 1] * h[k] / 6) * r;
}

// The ASSERT checks return from this helper only, so a test that calls it goes on with its next
// step after a failure.
void ExpectSplineMatchesReference(const Points& p, const std::array<uint8_t, 256>& curve) {
  // When the points cover the full 0 to 255 there are no flat parts. Otherwise the curve holds the
  // truncated first y up to and including x1, and the truncated last y from x5 on.
  const bool spansAll = static_cast<double>(p[4].x) - p[0].x == 255.0;
  int compared = 0;
  for (int i = 0; i < 256; ++i) {
    if (!spansAll && i <= p[0].x) {
      ASSERT_EQ(curve[i], static_cast<uint8_t>(p[0].y)) << i;
    } else if (!spansAll && i >= p[4].x) {
      ASSERT_EQ(curve[i], static_cast<uint8_t>(p[4].y)) << i;
    } else {
      const long double s = SplineReference(p, i);
      if (lut_test::NearInteger(s)) continue;
      ASSERT_EQ(curve[i], lut_test::TruncClamp(s)) << i;
      ++compared;
    }
  }
  // Guards against a check that passes because every entry was skipped as too close to a whole
  // number.
  EXPECT_GT(compared, 0);
}

// With x1 = 10 and y1 = 30 the curve is 30 for i = 0..10.
TEST(ToneCurve, SplineFlatBeforeTheFirstPoint) {
  const Points p = {{{10, 30}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}};
  auto filter = MakeCurve(curve_style::kSpline, 0, p);
  const auto curve = CurveOf(filter.get());
  for (int i = 0; i <= 10; ++i) ASSERT_EQ(curve[i], 30) << i;
  ExpectSplineMatchesReference(p, curve);
  // Pinned: the spline from (10, 30) into the diagonal.
  const uint8_t kGolden[256] = {
    30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 31, 31, 32, 32,
    33, 33, 34, 34, 35, 35, 36, 37, 37, 38, 38, 39, 39, 40, 41, 41,
    42, 42, 43, 43, 44, 45, 45, 46, 46, 47, 48, 48, 49, 50, 50, 51,
    52, 52, 53, 54, 54, 55, 56, 57, 57, 58, 59, 60, 60, 61, 62, 63,
    64, 64, 65, 66, 67, 68, 69, 69, 70, 71, 72, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 93,
    94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
    160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
    192, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206,
    207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222,
    223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238,
    239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 255
  };
  // The pinned list also covers the entries that the reference check skips, such as 64, 128 and
  // 192, where the spline passes through whole numbers.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(curve[i], kGolden[i]) << i;
}

TEST(ToneCurve, SplineMatchesReferenceOnRandomPoints) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Increasing x at least 4 apart inside each point's range; whole and fractional.
    Points p;
    // Odd rounds use fractional coordinates and even rounds whole ones, since truncating x or y
    // matters only for the former.
    const bool fractional = round % 2 == 1;
    float lo = 0;
    for (int k = 0; k < 5; ++k) {
      const float hi = 239.0f + 4 * k;  // leaves room for the points after it
      // Drawing from the lower half of the free range keeps x below 239 + 4k, so lo = x + 4 stays
      // below the next point's upper limit and the distribution always gets a valid range.
      float x = std::uniform_real_distribution<float>(lo, (lo + hi) / 2)(rng);
      if (!fractional) x = std::ceil(x);
      // Every fifth round is stretched over the full 0 to 255 so that the case without flat ends
      // is tested too. The changes come before lo is updated, which keeps the later points at
      // least 4 to the right.
      if (round % 5 == 0 && k == 0) x = 0;
      if (round % 5 == 0 && k == 4) x = 255;
      p[k].x = x;
      p[k].y = fractional ? std::uniform_real_distribution<float>(0, 255)(rng)
                         : static_cast<float>(rng() % 256);
      lo = x + 4;
    }
    auto filter = MakeCurve(curve_style::kSpline, 0, p);
    ExpectSplineMatchesReference(p, CurveOf(filter.get()));
  }
}

// Which writer of the polyline owns entry i: the flat start, the last segment whose
// integer span holds i, or the flat end. Written per entry rather than per segment.
struct PolylineEntry {
  // Stays false if no part of the line reaches the entry, which would make the reference itself
  // incomplete; the comparison checks this flag first.
  bool written = false;
  uint8_t value = 0;
};

// The parts are tried in the order flat start, segments from left to right, flat end, and a later
// one replaces an earlier one. That order decides who owns an entry where parts overlap.
std::array<PolylineEntry, 256> PolylineReference(const Points& p) {
  std::array<PolylineEntry, 256> out;
  const double x1 = p[0].x;
  const double x5 = p[4].x;
  const bool spansAll = x5 - x1 == 255.0;
  for (int i = 0; i < 256; ++i) {
    PolylineEntry& e = out[i];
    if (!spansAll && x1 > 0 && i < x1) e = {true, static_cast<uint8_t>(p[0].y)};
    for (int k = 0; k < 4; ++k) {
      const int base = static_cast<int>(p[k].x);
      // A segment starts at its truncated x but keeps its true length. The last one is an entry
      // longer so that it reaches x5: from 250.5 to 255 the length is 4.5 + 1 = 5.5, so c runs
      // from 0 to 5 and covers entries 250 to 255.
      const double span = (static_cast<double>(p[k + 1].x) - p[k].x) + (k == 3 ? 1 : 0);
      const int c = i - base;
      if (c < 0 || !(c < span)) continue;
      const double m = (static_cast<double>(p[k + 1].y) - p[k].y) /
                       (static_cast<double>(p[k + 1].x) - p[k].x);
      // Starts from the truncated y but climbs with the exact slope. From (250.5, 255) to (255, 0)
      // the slope is -56.67, so entry 251 is 255 - 56.67 = 198.33, cut to 198.
      const double v = std::trunc(static_cast<int>(p[k].y) + c * m);
      e = {true, static_cast<uint8_t>(v > 255 ? 255 : v < 0 ? 0 : v)};
    }
    // The flat end begins at the truncated x5 and so replaces the last segment's value there. With
    // x5 = 250.5 and y5 = 10 from (180, 250), the segment would give 11 at entry 250, but the flat
    // end makes it 10.
    const int from = static_cast<int>(x5);
    if (!spansAll && x5 < 255 && i >= from && i - from < 256 - x5) {
      e = {true, static_cast<uint8_t>(p[4].y)};
    }
  }
  return out;
}

void ExpectPolylineMatchesReference(const Points& p, const std::array<uint8_t, 256>& curve) {
  const auto reference = PolylineReference(p);
  for (int i = 0; i < 256; ++i) {
    // Checked before the value, because an unwritten entry has value 0 and could match a black
    // entry by accident.
    ASSERT_TRUE(reference[i].written) << "entry " << i << " written by no part of the line";
    ASSERT_EQ(curve[i], reference[i].value) << i;
  }
}

TEST(ToneCurve, PolylineGolden) {
  struct Case {
    const char* name;
    Points points;
    std::vector<std::pair<int, int>> entries;  // index, value
  } const kCases[] = {
      {"diagonal", kDiagonal, {{0, 0}, {64, 64}, {100, 100}, {254, 254}, {255, 255}}},
      {"flat ends",
       {{{10, 30}, {64, 64}, {128, 128}, {192, 192}, {240, 200}}},
       {{0, 30}, {9, 30}, {10, 30}, {11, 30}, {37, 47}, {239, 199}, {240, 200}, {255, 200}}},
      // The steep fall's extra entry is clamped to 0 instead of wrapping.
      {"steep fall at the end",
       {{{0, 0}, {64, 64}, {128, 128}, {250.5f, 255}, {255, 0}}},
       {{250, 255}, {251, 198}, {254, 28}, {255, 0}}},
      {"fractional x",
       {{{3.5f, 20}, {40.25f, 90}, {100.75f, 60}, {180, 250}, {250.5f, 10}}},
       {{0, 20}, {3, 20}, {4, 21}, {40, 90}, {180, 250}, {249, 15}, {250, 10}, {255, 10}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto filter = MakeCurve(curve_style::kPolyline, 0, c.points);
    const auto curve = CurveOf(filter.get());
    // The hand-picked entries come first, so a mistake shared by the filter and PolylineReference
    // can still be caught by fixed numbers.
    for (const auto& [index, value] : c.entries) EXPECT_EQ(curve[index], value) << index;
    ExpectPolylineMatchesReference(c.points, curve);
  }
}

TEST(ToneCurve, PolylineMatchesReferenceOnRandomPoints) {
  std::mt19937 rng(77);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    Points p;
    // Strictly increasing x within each point's own range; gaps may be tiny.
    for (;;) {
      for (int k = 0; k < 5; ++k) {
        const float lo = 4.0f * k;
        const float hi = 239.0f + 4.0f * k;
        float x = std::uniform_real_distribution<float>(lo, hi)(rng);
        if (round % 3 == 0) x = std::floor(x);
        p[k].x = x;
        p[k].y = round % 2 ? std::uniform_real_distribution<float>(0, 255)(rng)
                           : static_cast<float>(rng() % 256);
      }
      // The ranges of the points overlap, so the draws may come out in any order. Sorting whole
      // points keeps each y with its x.
      std::sort(p.begin(), p.end(), [](const FilterPoint& a, const FilterPoint& b) {
        return a.x < b.x;
      });
      bool ok = true;
      for (int k = 0; k < 5; ++k) {
        // A set that breaks a range or has two equal x values is thrown away and drawn again: the
        // filter would refuse it, and CurveOf expects kOk. Equal values can occur in the rounds
        // that use whole x.
        if (p[k].x < 4.0f * k || p[k].x > 239.0f + 4.0f * k) ok = false;
        if (k > 0 && !(p[k].x > p[k - 1].x)) ok = false;
      }
      if (ok) break;
    }
    // Moving the ends outwards cannot break the order, since the second x is at least 4 and the
    // fourth at most 251.
    if (round % 7 == 0) {
      p[0].x = 0;
      p[4].x = 255;
    }
    auto filter = MakeCurve(curve_style::kPolyline, 0, p);
    ExpectPolylineMatchesReference(p, CurveOf(filter.get()));
  }
}

// Values the filter refuses: 3, and the tables stay exactly as they were.
TEST(ToneCurve, RefusedValuesLeaveTablesUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Replaces a single point of the diagonal, so a case is refused because of that point. Replacing
  // x may break the order of the points as well as the range.
  auto with = [](int k, float x, float y) {
    Points p = kDiagonal;
    p[k] = {x, y};
    return p;
  };
  // The accepted x of point k, counted from 0, runs from 4k to 239 + 4k, so 3.9 is too small for
  // the second point and 255.5 too large for the fifth. NaN compares false with everything, so a
  // range check has to be worded so that a false comparison refuses.
  struct Case {
    const char* name;
    int32_t style;
    int32_t value;
    Points points;
  } const kCases[] = {
      // out of range
      {"curV 101", curve_style::kSpline, 101, kDiagonal},
      {"curV -101", curve_style::kGamma, -101, kDiagonal},
      {"curS -1", -1, 0, kDiagonal},
      {"curS 4", 4, 0, kDiagonal},
      {"x1 -1", curve_style::kSpline, 0, with(0, -1, 0)},
      {"x1 240", curve_style::kSpline, 0, with(0, 240, 0)},
      {"x2 = 255", curve_style::kSpline, 0, with(1, 255, 255)},
      {"x2 3.9", curve_style::kPolyline, 0, with(1, 3.9f, 0)},
      {"x5 15", curve_style::kPolyline, 0, with(4, 15, 0)},
      {"x5 255.5", curve_style::kSpline, 0, with(4, 255.5f, 255)},
      {"y3 -0.5", curve_style::kSpline, 0, with(2, 128, -0.5f)},
      {"y4 255.5", curve_style::kSpline, 0, with(3, 192, 255.5f)},
      {"y5 inf", curve_style::kSpline, 0, with(4, 255, inf)},
      {"x3 NaN", curve_style::kPolyline, 0, with(2, nan, 128)},
      {"y1 NaN", curve_style::kSpline, 0, with(0, 0, nan)},
      {"gamma style still checks the points", curve_style::kGamma, 50, with(1, 255, 255)},
      // x not strictly increasing
      {"spline x2 = x3", curve_style::kSpline, 0, with(1, 128, 60)},
      {"polyline x2 = x3", curve_style::kPolyline, 0, with(1, 128, 60)},
      {"polyline x4 = x5",
       curve_style::kPolyline,
       0,
       {{{0, 0}, {64, 64}, {128, 128}, {200, 192}, {200, 255}}}},
      {"legacy falling x", curve_style::kLegacySpline, 0, with(2, 50, 128)},
      {"polyline falling x", curve_style::kPolyline, 0, with(3, 100, 20)},
      {"all points at one x",
       curve_style::kSpline,
       0,
       {{{16, 0}, {16, 50}, {16, 100}, {16, 150}, {16, 255}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto filter = MakeCurve(c.style, c.value, c.points);
    // Random contents rather than the identity, so a filter that resets the tables before refusing
    // is caught.
    Tables tables = RandomTables(99);
    const Tables before = tables;
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOutOfRange);
    EXPECT_TRUE(tables.Equals(before));
    int32_t style = -5;
    GetIntProperty(filter.get(), lut_key::kCurS, &style);
    EXPECT_EQ(style, c.style);  // a refused legacy curve is not rewritten
    // Calls the curve builder directly as well: it must return false and leave its output buffer
    // alone, so a caller never gets a half-written curve.
    uint8_t curve[256];
    std::memset(curve, 0x5A, sizeof curve);
    EXPECT_FALSE(BuildToneCurve(c.style, c.value, c.points.data(), curve));
    for (uint8_t e : curve) ASSERT_EQ(e, 0x5A);
  }
}

// Order is not checked where the points are not used: a gamma curve ignores them.
TEST(ToneCurve, GammaIgnoresPointOrder) {
  // Only the order is wrong here: 100 and 60 both lie in the ranges of their points. A point
  // outside its range is still refused in this style, as a case above shows.
  const Points falling = {{{0, 0}, {100, 64}, {60, 128}, {192, 192}, {255, 255}}};
  auto filter = MakeCurve(curve_style::kGamma, 100, falling);
  EXPECT_EQ(CurveOf(filter.get()), GammaReference(240));
}

TEST(ToneCurve, OtherImageBitsLeaveTablesUnchanged) {
  // For these depths the filter reports kOk and does nothing, so the status is not a sign that the
  // curve was used.
  for (int32_t bits : {1, 16, 48, 0}) {
    SCOPED_TRACE(bits);
    auto filter = MakeCurve(curve_style::kGamma, 80, kDiagonal);
    Tables tables = RandomTables(5);
    const Tables before = tables;
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables, bits), lut_status::kOk);
    EXPECT_TRUE(tables.Equals(before));
  }
  // 8-bit grey tables are curved like colour ones.
  auto filter = MakeCurve(curve_style::kGamma, 80, kDiagonal);
  Tables grey;
  EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &grey, 8), lut_status::kOk);
  // 80 x 1.13 is 90.4, cut to 90, and 90 + 127 gives v = 217.
  EXPECT_EQ(grey.r()[100], GammaReference(static_cast<int>(80 * 1.13f) + 127)[100]);
}

TEST(ToneCurve, ComposesOntoExistingTables) {
  const Points p = {{{0, 10}, {64, 80}, {128, 140}, {192, 220}, {255, 240}}};
  auto filter = MakeCurve(curve_style::kPolyline, 0, p);
  // Applying the filter once to read its curve leaves it usable; the second application below must
  // use the same curve.
  const auto curve = CurveOf(filter.get());
  Tables tables = RandomTables(3);
  const Tables before = tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  // table() is not a const method, so the saved tables are copied into an object that can be read
  // through it.
  Tables copy = before;
  for (int c = 0; c < 3; ++c) {
    // The curve is applied to the value in the table, not to the index: an entry holding 64
    // becomes 80, the y of the second point.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.table(c)[i], curve[copy.table(c)[i]]);
  }
}

TEST(ToneCurve, MissingPropertiesAreABadArgument) {
  LutFilter bare;
  // No constructor has run, so the property list is empty and apply must be set by hand. The
  // filter has to notice the missing values itself and return an error without touching the
  // tables.
  bare.apply = ApplyCurveFilter;
  Tables tables;
  EXPECT_EQ(lut_test::ApplyOnce(&bare, &tables), lut_status::kBadArgument);
  EXPECT_TRUE(tables.Equals(Tables()));
}

}  // namespace
