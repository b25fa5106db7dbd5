/*
 * Checks the tables that tell the resampler, for each destination pixel, which source pixels to
 * read and with what weights and divisor. Enlarging and reducing fill the same struct, so
 * endOrGroup has two meanings: the size of a group sharing one left index, held by the group's
 * first entry, or the last source pixel covered. Small cases are compared with entries worked out
 * by hand, random reductions with the integer reference. The last tests cover the exact division
 * by multiply and shift, and the fixed-width weight lists, which are unfolded over a whole line
 * and compared with the entry they came from.
 */
#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/native/filters_resample/zoom_reference.h"

namespace tanzelot {

// Found by argument lookup from the standard containers and from gtest.
bool operator==(const ZoomTableEntry& a, const ZoomTableEntry& b) {
  // Fields an entry has no use for are compared as well, so a builder has to write zeros there
  // instead of leaving the 0xA5 fill from Poisoned().
  return a.index == b.index && a.weight == b.weight && a.lastFull == b.lastFull &&
         a.lastWeight == b.lastWeight && a.remainder == b.remainder && a.divisor == b.divisor &&
         a.endOrGroup == b.endOrGroup;
}

// Lets gtest show a mismatch as numbers, in the same order as the braces of the expected tables.
void PrintTo(const ZoomTableEntry& e, std::ostream* os) {
  *os << "{" << e.index << ", " << e.weight << ", " << e.lastFull << ", " << e.lastWeight << ", "
      << e.remainder << ", " << e.divisor << ", " << e.endOrGroup << "}";
}

}  // namespace tanzelot

namespace {

using tanzelot::ZoomTableEntry;

std::vector<ZoomTableEntry> Poisoned(std::size_t count) {
  std::vector<ZoomTableEntry> table(count);
  std::memset(table.data(), 0xA5, count * sizeof(ZoomTableEntry));
  return table;
}

std::vector<ZoomTableEntry> Interpolation(int32_t n, int32_t m) {
  std::vector<ZoomTableEntry> table = Poisoned(static_cast<std::size_t>(m));
  // The source count goes first here, whereas BuildAreaTable takes the destination count first.
  // Both are plain integers, so the compiler will not notice a swap.
  tanzelot::BuildInterpolationTable(n, m, table.data());
  return table;
}

TEST(ZoomTables, EnlargingTwoPixelsToFour) {
  // Denominator 3, weights 3/0, 2/1, 1/2, and the exact hit at the end taken as the
  // right neighbour with full weight; all four share left index 0.
  const std::vector<ZoomTableEntry> expected = {
      {0, 3, 0, 0, 0, 3, 4}, {0, 2, 0, 1, 0, 3, 0}, {0, 1, 0, 2, 0, 3, 0}, {0, 0, 0, 3, 0, 3, 0}};
  EXPECT_EQ(Interpolation(2, 4), expected);
}

TEST(ZoomTables, EnlargingThreePixelsToFiveGroupsByLeftIndex) {
  const std::vector<ZoomTableEntry> expected = {{0, 4, 0, 0, 0, 4, 3}, {0, 2, 0, 2, 0, 4, 0},
                                                {0, 0, 0, 4, 0, 4, 0}, {1, 2, 0, 2, 0, 4, 2},
                                                {1, 0, 0, 4, 0, 4, 0}};
  // Positions are k x 2 / 4. At k = 2 that is exactly pixel 1, yet the entry stays in the first
  // group as left index 0 with the full weight 4 on the right, which makes the groups 3 and 2
  // long.
  EXPECT_EQ(Interpolation(3, 5), expected);
}

TEST(ZoomTables, OneSourcePixelIsOneGroupWithoutRightWeight) {
  const std::vector<ZoomTableEntry> table = Interpolation(1, 5);
  // There is no second pixel to name as right neighbour, so weight 1 over divisor 1 copies the
  // only pixel five times.
  EXPECT_EQ(table[0], (ZoomTableEntry{0, 1, 0, 0, 0, 1, 5}));
  for (std::size_t k = 1; k < table.size(); ++k) EXPECT_EQ(table[k], (ZoomTableEntry{0, 1, 0, 0, 0, 1, 0}));
}

TEST(ZoomTables, EqualSizesMapEachPixelOntoItself) {
  const std::vector<ZoomTableEntry> table = Interpolation(4, 4);
  // The divisor is 1 and not n - 1 = 3, and each entry is a group of its own with no weight on a
  // right neighbour.
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(table[static_cast<std::size_t>(k)], (ZoomTableEntry{k, 1, 0, 0, 0, 1, 1}));
}

TEST(ZoomTables, InterpolationNeverNeedsAPixelPastTheSource) {
  std::mt19937 rng(1127);
  for (int i = 0; i < 200; ++i) {
    // Starts at 2 because a single source pixel would make the bound n - 2 below negative.
    const int32_t n = 2 + static_cast<int32_t>(rng() % 60);
    const int32_t m = n + static_cast<int32_t>(rng() % 200);
    SCOPED_TRACE(testing::Message() << n << " -> " << m);
    const std::vector<ZoomTableEntry> table = Interpolation(n, m);
    int32_t grouped = 0;
    for (const ZoomTableEntry& e : table) {
      ASSERT_GE(e.index, 0);
      ASSERT_LE(e.index, n - 2);
      ASSERT_EQ(static_cast<uint32_t>(e.weight + e.lastWeight), e.divisor);
      grouped += e.endOrGroup;
    }
    // Only the first entry of a group holds its size and the rest hold 0, so the sum counts each
    // destination pixel once.
    EXPECT_EQ(grouped, m);
  }
}

TEST(ZoomTables, ReducingTenPixelsToFour) {
  // Entries start at 0, 2, 5, 7; entry 0: pixel 0 (4), pixel 1 (4), pixel 2 with the
  // smoothed remainder 2 (r equals half), sum 10.
  std::vector<ZoomTableEntry> table = Poisoned(4);
  EXPECT_FALSE(tanzelot::BuildAreaTable(4, 10, table.data()));
  const std::vector<ZoomTableEntry> expected = {{0, 4, 1, 2, 2, 10, 2},
                                                {2, 2, 4, 0, 0, 10, 4},
                                                {5, 4, 6, 2, 2, 10, 7},
                                                {7, 2, 9, 0, 0, 10, 9}};
  // In units where a source pixel is 4 wide, entry 1 spans 10 to 20: the last 2 units of pixel 2,
  // then pixels 3 and 4 whole. That sums to 10 with nothing left over, hence lastWeight 0 and end
  // 4.
  EXPECT_EQ(table, expected);
}

TEST(ZoomTables, SmoothPartialWeight) {
  struct Case {
    int32_t r, m, expected;
  } const kCases[] = {
      {2, 4, 2},   // at the middle: r itself
      {5, 10, 5},
      {0, 10, 0},  // below: r^2 / half, truncated
      {1, 10, 0},
      {3, 10, 1},
      {4, 10, 3},
      {6, 10, 6},  // above: m - (m - r)^2 / half, truncated
      {7, 10, 8},
      {9, 10, 9},
      {1, 3, 0},   // odd m: no middle
      {2, 3, 2},
      {60000, 100000, 68000},  // squares beyond 32 bits
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.r << " of " << c.m);
    // 3 of 10 gives 9 / 5 = 1.8, cut to 1; 7 of 10 gives 10 - 9 / 5 = 8.2, cut to 8.
    EXPECT_EQ(tanzelot::SmoothPartialWeight(c.r, c.m), c.expected);
    // Holding the reference to the same figures keeps it fit to judge the random reductions
    // further down.
    EXPECT_EQ(zoomtest::ReferenceSmoothWeight(c.r, c.m), c.expected);
  }
}

TEST(ZoomTables, AreaWeightSumsReportTheWidePass) {
  struct Case {
    int32_t m, n;
    bool wide;
  } const kCases[] = {{1, 65535, false}, {1, 65536, true}, {3, 70000, true}, {300, 65000, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.n << " -> " << c.m);
    std::vector<ZoomTableEntry> table = Poisoned(static_cast<std::size_t>(c.m));
    // With one destination pixel each source pixel weighs 1, so the weight sum is n itself: 65535
    // still reports false and 65536 reports true.
    EXPECT_EQ(tanzelot::BuildAreaTable(c.m, c.n, table.data()), c.wide);
  }
}

TEST(ZoomTables, AreaEntriesMatchTheCoverageOfEachDestinationPixel) {
  std::mt19937 rng(27);
  std::vector<zoomtest::Tap> taps;
  for (int i = 0; i < 300; ++i) {
    const int32_t m = 1 + static_cast<int32_t>(rng() % 80);
    // Strictly larger than m, since ReferenceTaps switches to linear interpolation as soon as the
    // sizes are equal.
    const int32_t n = m + 1 + static_cast<int32_t>(rng() % 300);
    SCOPED_TRACE(testing::Message() << n << " -> " << m);
    std::vector<ZoomTableEntry> table = Poisoned(static_cast<std::size_t>(m));
    tanzelot::BuildAreaTable(m, n, table.data());
    for (int32_t k = 0; k < m; ++k) {
      const ZoomTableEntry& e = table[static_cast<std::size_t>(k)];
      int64_t divisor = 0;
      zoomtest::ReferenceTaps(k, n, m, &taps, &divisor);
      ASSERT_EQ(e.index, taps.front().index);
      ASSERT_EQ(e.weight, taps.front().weight);
      // Weights after the first are not compared one by one; they are covered by their sum, which
      // is the divisor.
      ASSERT_EQ(static_cast<int64_t>(e.divisor), divisor);
      ASSERT_EQ(e.endOrGroup, taps.back().index);
      ASSERT_LT(e.endOrGroup, n);
    }
    EXPECT_EQ(table.back().endOrGroup, n - 1);  // the last source line completes the page
  }
}

// The multiply-and-shift quotient equals the hardware one for every 32-bit numerator;
// the divisors cover 1, powers of two and their neighbours, and the largest values.
TEST(ZoomTables, DivisorGivesExactQuotients) {
  const uint32_t kDivisors[] = {1u, 2u, 3u, 5u, 7u, 255u, 256u, 257u, 4753u, 4960u, 5166u,
                                65535u, 65536u, 65537u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u,
                                0xFFFFFFFEu, 0xFFFFFFFFu};
  std::mt19937 rng(4960);
  for (uint32_t d : kDivisors) {
    SCOPED_TRACE(testing::Message() << "divisor " << d);
    const tanzelot::ZoomDivisor divisor = tanzelot::MakeZoomDivisor(d);
    // For large divisors 255 x d and d + 1 wrap around. That is well defined for unsigned values
    // and simply yields another numerator to try.
    std::vector<uint32_t> numerators = {0u, 1u, d - 1u, d, d + 1u, 255u * d, 0x7FFFFFFFu,
                                        0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // q x d - 1 and q x d lie on either side of a step in the quotient, where a slightly wrong
    // reciprocal fails first: for d = 7 and q = 3, 20 gives 2 and 21 gives 3.
    for (uint32_t q : {2u, 3u, 1000u, 0xFFFFFFFFu / d}) {
      numerators.push_back(q * d - 1u);
      numerators.push_back(q * d);
    }
    for (int i = 0; i < 2000; ++i) numerators.push_back(static_cast<uint32_t>(rng()));
    for (uint32_t n : numerators) ASSERT_EQ(tanzelot::ZoomDivide(n, divisor), n / d) << n;
  }
}

// The fixed-width form reads only pixels of the line and weighs exactly the entry's
// pixels with the entry's weights; wider entries than the form serves have none.
TEST(ZoomTables, AreaTapsCarryEachEntryWithinTheLine) {
  const struct {
    int32_t n, m, taps;
  } kCases[] = {
      {496, 248, 2}, {496, 186, 4}, {10, 4, 4}, {7, 6, 2},  {9, 2, 8},   {16, 2, 8},
      {17, 2, 0},    {100, 13, 0},  {3, 2, 2},  {2, 1, 2},  {40, 39, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.n << " -> " << c.m);
    std::vector<ZoomTableEntry> table = Poisoned(static_cast<std::size_t>(c.m));
    tanzelot::BuildAreaTable(c.m, c.n, table.data());
    const int32_t taps = tanzelot::AreaTapCount(table.data(), c.m, c.n);
    // The width has to hold the widest entry: 10 -> 4 touches three pixels and gets 4, 9 -> 2
    // touches five and gets 8, 17 -> 2 touches nine and gets 0, meaning no such form.
    ASSERT_EQ(taps, c.taps);
    if (taps == 0) continue;
    std::vector<tanzelot::ZoomAreaSpan> spans(static_cast<std::size_t>(c.m));
    // Filled with junk so that taps an entry does not need must be written as explicit zeros.
    std::vector<uint32_t> weights(static_cast<std::size_t>(c.m * taps), 0xA5A5A5A5u);
    const uint32_t fullWeight = static_cast<uint32_t>(c.m);
    const uint32_t largest = tanzelot::BuildAreaTaps(table.data(), c.m, c.n, fullWeight, taps,
                                                     spans.data(), weights.data());
    uint32_t seenLargest = 0;
    for (int32_t k = 0; k < c.m; ++k) {
      const ZoomTableEntry& e = table[static_cast<std::size_t>(k)];
      const tanzelot::ZoomAreaSpan& span = spans[static_cast<std::size_t>(k)];
      ASSERT_GE(span.start, 0);
      // Near the end of the line a span has to begin before its entry. For 10 -> 4 the last entry
      // covers pixels 7 to 9, so four taps must start at 6 or earlier, with weight 0 on the extra
      // pixel.
      ASSERT_LE(span.start + taps, c.n);
      std::vector<uint32_t> expected(static_cast<std::size_t>(c.n), 0u);
      expected[static_cast<std::size_t>(e.index)] = static_cast<uint32_t>(e.weight);
      for (int32_t j = e.index + 1; j <= e.lastFull; ++j) expected[static_cast<std::size_t>(j)] = fullWeight;
      // The test for zero also guards the index: when the last entry ends on a whole pixel,
      // lastFull + 1 equals n, one past this vector.
      if (e.lastWeight != 0) expected[static_cast<std::size_t>(e.lastFull + 1)] = static_cast<uint32_t>(e.lastWeight);
      std::vector<uint32_t> got(static_cast<std::size_t>(c.n), 0u);
      for (int32_t t = 0; t < taps; ++t) {
        const uint32_t w = weights[static_cast<std::size_t>(k * taps + t)];
        got[static_cast<std::size_t>(span.start + t)] = w;
        seenLargest = std::max(seenLargest, w);
      }
      ASSERT_EQ(got, expected) << "entry " << k;
      ASSERT_EQ(tanzelot::ZoomDivide(123456u, span.divisor), 123456u / e.divisor);
    }
    EXPECT_EQ(largest, seenLargest);
  }
}

}  // namespace
