/*
 * Checks the levels filter, which maps an input range through a gamma curve onto an output range.
 * MakeLevels loads the five settings, and LevelsReference recomputes the whole curve from its
 * formulas, input part first and output part second. ExpectMatchesReference runs the filter on
 * identity tables and compares all three channels with that curve. Fixed values, random settings,
 * composition onto existing tables and refused settings or depths are tested on top of this.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"
#include "tests/native/filters_lut/lut_test_support.h"

namespace {

using namespace tanzelot;
using lut_test::Tables;

// Gamma is a double and has its own setter; the other four go through SetIntProperty. None of the
// setters may refuse a value, not even NaN, because the range tests rely on the refusal coming
// from the apply step.
std::unique_ptr<LutFilter> MakeLevels(const LevelsValues& v) {
  auto filter = lut_test::MakeFilter(CreateLevelsFilter);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kIMin, v.inMin), lut_status::kOk);
  EXPECT_EQ(SetLevelsGamma(filter.get(), v.gamma), lut_status::kOk);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kIMax, v.inMax), lut_status::kOk);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kOMin, v.outMin), lut_status::kOk);
  EXPECT_EQ(SetIntProperty(filter.get(), lut_key::kOMax, v.outMax), lut_status::kOk);
  return filter;
}

Tables RandomTables(uint32_t seed) {
  std::mt19937 rng(seed);
  Tables tables;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) tables.table(c)[i] = static_cast<uint8_t>(rng());
  }
  return tables;
}

// Reference levels curve. Linear parts in exact integers; the power part in long
// double, with entries too close to an integer to call marked unknown (-1).
std::array<int, 256> LevelsReference(const LevelsValues& v) {
  // Accepted settings keep both ranges at 8 or more, so the divisions by inRange below are
  // defined.
  const int inRange = v.inMax - v.inMin;
  const int outRange = v.outMax - v.outMin;
  std::array<int, 256> input;
  for (int i = 0; i < 256; ++i) {
    if (v.gamma == 1.0) {
      input[i] = i < v.inMin ? 0 : std::min(255, (i - v.inMin) * 255 / inRange);
      continue;
    }
    // Settled before the power is taken: below the input minimum the base would be negative, and a
    // negative base with a fractional exponent gives NaN.
    if (i <= v.inMin) {
      input[i] = 0;
      continue;
    }
    // D: gamma below 1 as it is; from a to a + 1 a straight piece whose slope halves
    // with each unit, starting at 0.44 per unit; a = 9 keeps the slope of a = 8.
    long double d = v.gamma;
    if (v.gamma >= 1.0) {
      // Gamma 2.0 gives a = 2, one pass of the loop, base 1.44 and so d = 1.44; g is then about
      // 0.48, and entry 128 of a full input range becomes 182.
      const int a = std::min(9, static_cast<int>(v.gamma));
      long double slope = 0.44L;
      long double base = 1.0L;
      for (int k = 1; k < a; ++k) {
        base += slope;
        if (k < 8) slope /= 2;
      }
      d = base + (v.gamma - a) * slope;
    }
    // d stays below 2 for gammas up to 9.99, so the angle stays short of a quarter turn and the
    // tangent is positive. A larger d gives a smaller exponent and thus a brighter curve.
    const long double g = 1.0L / std::tan(d * 127.0L / 256.0L * 3.141592L / 2.0L);
    const long double p = 255.0L * std::pow(static_cast<long double>(i - v.inMin) / inRange, g);
    input[i] = lut_test::NearInteger(p, 1e-6L) ? -1 : lut_test::TruncClamp(p);
  }
  std::array<int, 256> out;
  for (int i = 0; i < 256; ++i) {
    if (input[i] < 0) {
      out[i] = -1;
      continue;
    }
    // Works on the already truncated input value, so two truncations add up. With output 20 to
    // 200, an input value of 128 gives 20 + 128 x 180 / 255 = 110.
    out[i] = std::min(255, v.outMin + input[i] * outRange / 255);
  }
  return out;
}

void ExpectMatchesReference(const LevelsValues& v) {
  auto filter = MakeLevels(v);
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  const auto reference = LevelsReference(v);
  int compared = 0;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      if (reference[i] < 0) continue;
      ASSERT_EQ(tables.table(c)[i], reference[i]) << "channel " << c << " i " << i;
      ++compared;
    }
  }
  // Three channels of 256 entries make 768. All channels share one reference, so passing 600 means
  // at least 201 known entries in each; a reference that marked too much as unknown would fail
  // here.
  EXPECT_GT(compared, 600);
  EXPECT_TRUE(tables.GuardsIntact());
}

TEST(Levels, NeutralValuesLeaveTablesUnchanged) {
  auto filter = MakeLevels({0, 1.0, 255, 0, 255});
  Tables tables = RandomTables(2);
  const Tables before = tables;
  EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  EXPECT_TRUE(tables.Equals(before));
}

// iMid 1.0 with iMin 10 and iMax 245 maps 10 to 0 and 245 to 255 linearly.
TEST(Levels, LinearInputRange) {
  auto filter = MakeLevels({10, 1.0, 245, 0, 255});
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  const uint8_t* t = tables.g();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[9], 0);
  EXPECT_EQ(t[10], 0);
  EXPECT_EQ(t[11], 1);     // 255 / 235
  EXPECT_EQ(t[128], 128);  // 118 x 255 / 235 = 128.04
  EXPECT_EQ(t[244], 253);  // 234 x 255 / 235 = 253.9
  EXPECT_EQ(t[245], 255);
  EXPECT_EQ(t[255], 255);
  for (int i = 10; i <= 245; ++i) ASSERT_EQ(t[i], (i - 10) * 255 / 235) << i;
}

TEST(Levels, OutputRangeOnly) {
  auto filter = MakeLevels({0, 1.0, 255, 20, 200});
  Tables tables;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.b()[i], 20 + i * 180 / 255) << i;
  EXPECT_EQ(tables.b()[0], 20);
  EXPECT_EQ(tables.b()[255], 200);
}

TEST(Levels, GammaGolden) {
  struct Case {
    LevelsValues v;
    std::vector<std::pair<int, int>> entries;
  } const kCases[] = {
      {{0, 2.0, 255, 0, 255}, {{0, 0}, {64, 131}, {128, 182}, {255, 255}}},
      {{0, 0.5, 255, 0, 255}, {{0, 0}, {64, 8}, {128, 47}, {255, 255}}},
      {{16, 9.99, 240, 10, 250}, {{0, 10}, {16, 10}, {17, 144}, {128, 232}, {255, 250}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.v.gamma);
    auto filter = MakeLevels(c.v);
    Tables tables;
    ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables), lut_status::kOk);
    // The entry 17 of the last case shows both stages: (17 - 16) / 224 raised to about 0.106 and
    // multiplied by 255 is 143.5, cut to 143, and 10 + 143 x 240 / 255 gives 144.
    for (const auto& [index, value] : c.entries) EXPECT_EQ(tables.r()[index], value) << index;
    ExpectMatchesReference(c.v);
  }
}

TEST(Levels, GammaMappingIsContinuous) {
  EXPECT_DOUBLE_EQ(MapLevelsGamma(1.0), 1.0);
  EXPECT_DOUBLE_EQ(MapLevelsGamma(0.5), 0.5);
  // The base at 9 is 1 + 0.873125 + 0.0034375, and the remaining 0.99 at slope 0.0034375 adds
  // 0.003403, which makes 1.8799656.
  EXPECT_NEAR(MapLevelsGamma(9.99), 1.8799656, 1e-7);
  for (int a = 2; a <= 9; ++a) {
    SCOPED_TRACE(a);
    EXPECT_NEAR(MapLevelsGamma(a - 1e-12), MapLevelsGamma(a), 1e-9);
  }
  double previous = 0;
  for (double gamma = 0.1; gamma <= 9.99; gamma += 0.01) {
    const double d = MapLevelsGamma(gamma);
    // The slope shrinks but never reaches zero, so even the last steps of 0.01 must raise the
    // result, by about 0.000034 each.
    ASSERT_GT(d, previous) << gamma;
    previous = d;
  }
}

// Random values against the closed forms.
TEST(Levels, RandomValuesMatchReference) {
  std::mt19937 rng(1133);
  for (int round = 0; round < 400; ++round) {
    LevelsValues v;
    v.inMin = static_cast<int32_t>(rng() % 248);
    // The modulus is at least 1 because inMin is at most 247, and the sum ends at 255 at most:
    // inMin 247 can only give 255. The output pair is drawn the same way, so every round has
    // settings the filter accepts.
    v.inMax = v.inMin + 8 + static_cast<int32_t>(rng() % (248 - v.inMin));
    v.outMin = static_cast<int32_t>(rng() % 248);
    v.outMax = v.outMin + 8 + static_cast<int32_t>(rng() % (248 - v.outMin));
    switch (round % 4) {
      case 0:
        v.gamma = 1.0;
        break;
      case 1:
        v.gamma = 0.1 + (rng() % 900) / 1000.0;  // below 1
        break;
      default:
        v.gamma = (100 + rng() % 900) / 100.0;  // 1.00 .. 9.99 in the stage's steps
        break;
    }
    SCOPED_TRACE(testing::Message() << v.inMin << " " << v.gamma << " " << v.inMax << " "
                                    << v.outMin << " " << v.outMax);
    ExpectMatchesReference(v);
  }
}

TEST(Levels, ComposesOntoExistingTables) {
  const LevelsValues v{30, 1.6, 220, 12, 240};
  auto filter = MakeLevels(v);
  Tables identity;
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &identity), lut_status::kOk);
  Tables tables = RandomTables(11);
  const Tables before = tables;
  // The same filter is applied a second time, now at depth 8 rather than the default, and must
  // look up the same curve through the existing entries.
  ASSERT_EQ(lut_test::ApplyOnce(filter.get(), &tables, 8), lut_status::kOk);
  Tables start = before;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(tables.table(c)[i], identity.table(c)[start.table(c)[i]]);
    }
  }
}

TEST(Levels, RefusesValuesAndDepthsOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    LevelsValues v;
    int32_t bits;
  } const kCases[] = {
      {"fresh filter (all zero)", {0, 0.0, 0, 0, 0}, 24},
      {"iMax - iMin = 7", {100, 1.0, 107, 0, 255}, 24},
      {"oMax - oMin = 7", {0, 1.0, 255, 200, 207}, 24},
      {"iMin -1", {-1, 1.0, 255, 0, 255}, 24},
      {"iMin 248", {248, 1.0, 255, 0, 255}, 24},
      {"iMid 0.09", {0, 0.09, 255, 0, 255}, 24},
      {"iMid 9.991", {0, 9.991, 255, 0, 255}, 24},
      {"iMid NaN", {0, nan, 255, 0, 255}, 24},
      {"iMax 7", {0, 1.0, 7, 0, 255}, 24},
      {"iMax 256", {0, 1.0, 256, 0, 255}, 24},
      {"oMin -1", {0, 1.0, 255, -1, 255}, 24},
      {"oMin 248", {0, 1.0, 255, 248, 255}, 24},
      {"oMax 7", {0, 1.0, 255, 0, 7}, 24},
      {"oMax 256", {0, 1.0, 255, 0, 256}, 24},
      {"image bits 1", {10, 1.0, 245, 0, 255}, 1},
      {"image bits 16", {10, 1.0, 245, 0, 255}, 16},
      {"image bits 48", {10, 1.0, 245, 0, 255}, 48},
  };
  // Each case must leave the random tables as they were. NaN needs its own case because it
  // compares false with both limits, so a check that only looks for values below or above them
  // would let it pass. The depth cases use settings that are otherwise valid.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto filter = MakeLevels(c.v);
    Tables tables = RandomTables(6);
    const Tables before = tables;
    EXPECT_EQ(lut_test::ApplyOnce(filter.get(), &tables, c.bits), lut_status::kOutOfRange);
    EXPECT_TRUE(tables.Equals(before));
  }
  // No property is set at all here, unlike the all-zero case above, which writes its zeros through
  // the setters.
  auto fresh = lut_test::MakeFilter(CreateLevelsFilter);
  Tables tables;
  EXPECT_EQ(lut_test::ApplyOnce(fresh.get(), &tables), lut_status::kOutOfRange);
}

}  // namespace
