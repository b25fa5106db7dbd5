/*
 * Checks the colour balance filter, which bends each channel's table with up to three spline
 * curves: shadows, midtones and highlights. The expected curve is derived separately: Shift turns
 * a setting into an offset from 127, and Spline3 evaluates the curve through that middle point in
 * long double. Single passes are compared with this closed form, and the single-pass results then
 * serve as the reference for the order in which the passes combine. The rest covers refused
 * values, depths that are left alone, and clamping of the spline table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"
#include "scanner/tanzelot/engine/filters/lut/natural_spline.h"
#include "tests/native/filters_lut/lut_test_support.h"

namespace {

using namespace tanzelot;
using lut_test::Tables;

// Rows follow the order in which the passes run: shadows, midtones, highlights. Columns are red,
// green and blue, the same index that Tables::table takes.
constexpr int32_t kKeys[3][3] = {
    {lut_key::kCbsR, lut_key::kCbsG, lut_key::kCbsB},
    {lut_key::kCbmR, lut_key::kCbmG, lut_key::kCbmB},
    {lut_key::kCbhR, lut_key::kCbhG, lut_key::kCbhB},
};

using Values = std::array<std::array<int32_t, 3>, 3>;  // [pass][channel]

// An empty Values argument zeroes all nine settings. Values out of range must be accepted here and
// are refused only when the filter is applied.
std::unique_ptr<LutFilter> MakeBalance(const Values& v) {
  auto filter = lut_test::MakeFilter(CreateColorBalanceFilter);
  for (int p = 0; p < 3; ++p) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(SetIntProperty(filter.get(), kKeys[p][c], v[p][c]), lut_status::kOk);
    }
  }
  return filter;
}

// The same seed yields the same tables, so a failing round can be repeated. The entries are
// unordered and may repeat, which tells composing onto a table apart from overwriting it.
Tables RandomTables(uint32_t seed) {
  std::mt19937 rng(seed);
  Tables tables;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) tables.table(c)[i] = static_cast<uint8_t>(rng());
  }
  return tables;
}

// The natural spline through (0, 0), (127, y), (255, 255) in closed form: the middle
// second derivative is M = 3 (s2 - s1) / 255 and each piece is a cubic in the usual
// second-derivative form.
long double Spline3(long double y, long double t) {
  const long double s1 = y / 127;
  const long double s2 = (255 - y) / 128;
  // With y = 127 both slopes are 1 and m is 0, so the curve is the straight line t. With y =
  // 169.33 the slopes are 1.333 and 0.669 and m is about -0.0078, which bends the curve upwards.
  // The second derivative is 0 at both ends and m at 127, so the two pieces join smoothly.
  const long double m = 3 * (s2 - s1) / 255;
  if (t <= 127) {
    const long double h = 127;
    return m * t * t * t / (6 * h) + (y / h - m * h / 6) * t;
  }
  const long double h = 128;
  const long double l = 255 - t;
  const long double r = t - 127;
  return m * l * l * l / (6 * h) + (y / h - m * h / 6) * l + (255 / h) * r;
}

// The shift for one value, in single precision: v' = trunc(v x 1.27).
float Shift(int pass, int32_t v) {
  // Truncation goes towards zero and comes before the division: 37 gives 46.99, then 46, and a
  // shadows shift of 15.33; -50 gives -63.5, then -63, and a highlights shift of -21.
  const float scaled = static_cast<float>(static_cast<int>(v * 1.27));
  // The divisor depends on the sign, and the middle, 127 plus the shift, stays within 0 to 254:
  // shadows can fall by the full 127 but rise by only 42.33, highlights the reverse, and midtones
  // move up to 84.67 either way.
  switch (pass) {
    case 0:
      return scaled > 0 ? scaled / 3.0f : scaled;
    case 1:
      return 2.0f * (scaled / 3.0f);
    default:
      return scaled > 0 ? scaled : scaled / 3.0f;
  }
}

TEST(ColorBalance, AllZeroLeavesTablesUnchanged) {
  auto filter = MakeBalance({});
  Tables tables = RandomTables(1);
  const Tables before = tables;
  EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  EXPECT_TRUE(tables.Equals(before));
}

// cbsR = 100: v' = 127, a shadows shift of 127 / 3 for red only.
TEST(ColorBalance, ShadowsRedHundredBendsRedOnly) {
  EXPECT_FLOAT_EQ(ColorBalanceMiddle(BalanceRange::kShadows, 100) - 127.0, 127.0 / 3);
  EXPECT_EQ(ColorBalanceMiddle(BalanceRange::kShadows, 100),
            static_cast<double>(static_cast<float>(127.0f / 3.0f + 127.0)));
  Values v{};
  v[0][0] = 100;
  auto filter = MakeBalance(v);
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  const long double y = ColorBalanceMiddle(BalanceRange::kShadows, 100);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(tables.g()[i], i);
    ASSERT_EQ(tables.b()[i], i);
    const long double s = Spline3(y, i);
    // Where the exact value lies next to an integer, a tiny rounding difference changes the
    // truncated result by a whole step, so such entries are not compared.
    if (lut_test::NearInteger(s)) continue;
    ASSERT_EQ(tables.r()[i], lut_test::TruncClamp(s)) << i;
  }
  EXPECT_EQ(tables.r()[0], 0);
  EXPECT_EQ(tables.r()[127], 169);  // trunc(127 + 42.33)
  EXPECT_EQ(tables.r()[255], 255);
  EXPECT_TRUE(tables.GuardsIntact());
}

// The control value is built in single precision; where double would differ, the
// float value holds (midtones 100: 211.666656, not 211.666672).
TEST(ColorBalance, MiddleValuesAreSinglePrecision) {
  struct Case {
    BalanceRange range;
    int32_t value;
    float middle;
  } const kCases[] = {
      {BalanceRange::kMidtones, 100, 211.666656f},
      {BalanceRange::kMidtones, -100, 42.3333359f},
      {BalanceRange::kShadows, -100, 0.0f},
      {BalanceRange::kHighlights, 100, 254.0f},
      {BalanceRange::kHighlights, -50, 106.0f},
      {BalanceRange::kShadows, 37, 142.333328f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ColorBalanceMiddle(c.range, c.value), static_cast<double>(c.middle));
  }
}

// One pass at a time against the closed form, over random values and channels.
TEST(ColorBalance, SinglePassMatchesClosedForm) {
  std::mt19937 rng(133);
  std::uniform_int_distribution<int32_t> value(-100, 100);
  for (int round = 0; round < 200; ++round) {
    const int pass = round % 3;
    Values v{};
    for (int c = 0; c < 3; ++c) v[pass][c] = round % 17 == 0 && c == 1 ? 0 : value(rng);
    SCOPED_TRACE(testing::Message() << "pass " << pass << " values " << v[pass][0] << " "
                                    << v[pass][1] << " " << v[pass][2]);
    auto filter = MakeBalance(v);
    Tables tables;
    ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
    for (int c = 0; c < 3; ++c) {
      // Repeats the roundings of the control value: the float shift is widened to double, 127 is
      // added, and the sum is rounded back to float. Leaving out the last step would compare
      // against a slightly different curve.
      const long double y = static_cast<float>(static_cast<double>(Shift(pass, v[pass][c])) + 127.0);
      for (int i = 0; i < 256; ++i) {
        const long double s = Spline3(y, i);
        if (lut_test::NearInteger(s)) continue;
        ASSERT_EQ(tables.table(c)[i], lut_test::TruncClamp(s)) << "channel " << c << " i " << i;
      }
    }
  }
}

// All three passes: shadows, then midtones, then highlights, each composed onto the
// channel's table as it stands.
TEST(ColorBalance, PassesComposeInOrder) {
  std::mt19937 rng(1330);
  std::uniform_int_distribution<int32_t> value(-100, 100);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Values v;
    for (auto& pass : v) {
      for (auto& x : pass) x = value(rng);
    }
    // Each pass is recorded by running a filter with only that pass set over fresh identity
    // tables, so the output is the curve of the pass itself.
    std::array<std::array<std::array<uint8_t, 256>, 3>, 3> passCurves;  // [pass][channel]
    for (int p = 0; p < 3; ++p) {
      Values only{};
      only[p] = v[p];
      auto single = MakeBalance(only);
      Tables t;
      ASSERT_EQ(lut_test::ApplyOnce(single.get(), &t), lut_status::kOk);
      for (int c = 0; c < 3; ++c) std::memcpy(passCurves[p][c].data(), t.table(c), 256);
    }
    auto filter = MakeBalance(v);
    Tables tables = RandomTables(round);
    const Tables before = tables;
    ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
    Tables start = before;
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 256; ++i) {
        const uint8_t e = start.table(c)[i];
        // The innermost lookup is the shadows curve, applied first to the existing entry. The
        // order matters because these curves in general give different results when swapped.
        const uint8_t expected = passCurves[2][c][passCurves[1][c][passCurves[0][c][e]]];
        ASSERT_EQ(tables.table(c)[i], expected);
      }
    }
  }
}

TEST(ColorBalance, RefusesValuesOutOfRange) {
  struct Case {
    int pass;
    int channel;
    int32_t value;
  } const kCases[] = {{0, 0, 101}, {0, 2, -101}, {1, 1, 1000}, {2, 0, -2147483647 - 1},
                      {2, 2, 101}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    Values v{};
    v[0][1] = 50;  // a valid pass before the bad value must not run either
    v[c.pass][c.channel] = c.value;
    auto filter = MakeBalance(v);
    Tables tables = RandomTables(4);
    const Tables before = tables;
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOutOfRange);
    EXPECT_TRUE(tables.Equals(before));
  }
}

// Grey or other tables: nothing to balance, whatever the values.
TEST(ColorBalance, OnlyColourTables) {
  for (int32_t bits : {8, 1, 16, 48}) {
    SCOPED_TRACE(bits);
    Values v{};
    v[1][0] = 80;
    v[2][2] = 500;  // out of range, but not looked at
    auto filter = MakeBalance(v);
    Tables tables = RandomTables(8);
    const Tables before = tables;
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables, bits), lut_status::kOk);
    EXPECT_TRUE(tables.Equals(before));
  }
}

// Middle 0 pulls the first piece down to about -24 near t = 73, which must be stored as 0; middle
// 254 pushes the second piece above 255, which must be stored as 255.
TEST(ColorBalance, Spline3TableIsClampedToBytes) {
  // Extreme middles overshoot below 0 and above 255 between the ends.
  for (double middle : {0.0, 254.0, 42.3333359, 211.666656}) {
    SCOPED_TRACE(middle);
    // The 256 entries sit between two strips of guard bytes, so a write just outside either end of
    // the table shows up in the loop below.
    uint8_t table[256 + 2 * lut_test::kGuardBytes];
    std::memset(table, lut_test::kGuard, sizeof table);
    BuildSpline3Table(middle, table + lut_test::kGuardBytes);
    for (int i = 0; i < lut_test::kGuardBytes; ++i) {
      EXPECT_EQ(table[i], lut_test::kGuard);
      EXPECT_EQ(table[sizeof table - 1 - i], lut_test::kGuard);
    }
    for (int i = 0; i < 256; ++i) {
      const long double s = Spline3(middle, i);
      if (lut_test::NearInteger(s)) continue;
      ASSERT_EQ(table[lut_test::kGuardBytes + i], lut_test::TruncClamp(s)) << i;
    }
  }
}

}  // namespace
