/*
 * Tests a filter that turns light pixels white: a pixel whose truncated grey reaches 255 - level
 * becomes 255 in each channel, and the others pass unchanged. A line goes in through
 * ProcessWhiteningLine, which marks it ready, and comes out through TakeWhiteningLine, which
 * clears the mark; Whiten wraps that pair. Random lines are also compared with a grey sum in
 * 80-bit long double, on platforms that have that type.
 */
#include "scanner/tanzelot/engine/filters/pixel/whitening_filter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

#include "tests/native/filters_pixel/guarded_line.h"

namespace {

using pixel_test::GuardedLine;
using tanzelot::WhiteningFilterHandle;
using tanzelot::WhiteningParams;

// The fields are level, bits, pixels, lines and bytes per line. The byte count is exact, with no
// padding, so tests that need padding spell the struct out.
WhiteningParams Params(int32_t level, int32_t bits, int32_t pixels) {
  return {level, bits, pixels, 10, pixels * bits / 8};
}

WhiteningFilterHandle MustCreate(const WhiteningParams& p) {
  WhiteningFilterHandle filter;
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
  // After a failure the caller goes on with whatever handle it got.
  EXPECT_EQ(tanzelot::CreateWhiteningFilter(p, &filter), 0);
  EXPECT_NE(filter, nullptr);
  return filter;
}

// Runs one line through process and take, the way the stage does.
std::vector<uint8_t> Whiten(tanzelot::WhiteningFilter* filter, const std::vector<uint8_t>& in) {
  GuardedLine out(in.size());
  EXPECT_EQ(tanzelot::ProcessWhiteningLine(filter, in.data()), 0);
  EXPECT_EQ(tanzelot::TakeWhiteningLine(filter, out.data()), 0);
  EXPECT_TRUE(out.GuardsIntact());
  return out.Body();
}

TEST(WhiteningFilter, CreateRefusesBadParameters) {
  struct Case {
    const char* what;
    WhiteningParams p;
  } const kCases[] = {
      {"level 0", {0, 24, 4, 1, 12}},
      {"level 101", {101, 24, 4, 1, 12}},
      {"negative level", {-1, 8, 4, 1, 4}},
      {"bits 16", {50, 16, 4, 1, 8}},
      {"bits 48", {50, 48, 4, 1, 24}},
      {"bits 1", {50, 1, 8, 1, 1}},
      {"no pixels", {50, 24, 0, 1, 12}},
      {"no lines", {50, 24, 4, 0, 12}},
      {"no bytes", {50, 24, 4, 1, 0}},
      {"negative pixels", {50, 8, -4, 1, 4}},
      {"negative lines", {50, 8, 4, -1, 4}},
      {"negative bytes", {50, 8, 4, 1, -4}},
      // a line shorter than its pixels would be read past its end
      {"24-bit line too short", {50, 24, 4, 1, 11}},
      {"8-bit line too short", {50, 8, 4, 1, 3}},
      {"pixel bytes overflow int32", {50, 24, 0x7FFFFFFF, 1, 0x7FFFFFFF}},
  };
  // The depth rows carry a byte count that fits their depth, so only the depth can be the cause.
  // In the overflow row, 3 * 0x7FFFFFFF wraps to 0x7FFFFFFD in 32 bits, which would wrongly pass
  // as shorter than the line.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WhiteningFilterHandle filter;
    EXPECT_EQ(tanzelot::CreateWhiteningFilter(c.p, &filter), 3);
    EXPECT_EQ(filter, nullptr);
  }
}

TEST(WhiteningFilter, CreateAcceptsBoundsAndPadding) {
  // The last row has 16 bytes for 12 bytes of pixels: a line may be longer than its pixels, never
  // shorter.
  const WhiteningParams kCases[] = {
      {1, 24, 4, 1, 12}, {100, 8, 4, 1, 4}, {50, 24, 1, 1, 3}, {50, 24, 4, 1, 16}};
  for (const WhiteningParams& p : kCases) {
    WhiteningFilterHandle filter;
    ASSERT_EQ(tanzelot::CreateWhiteningFilter(p, &filter), 0);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(tanzelot::WhiteningLineReady(filter.get()), 0);
    EXPECT_EQ(filter->linesProcessed, 0);
  }
  // A missing place for the result is status 2, distinct from the 3 that bad parameters give.
  EXPECT_EQ(tanzelot::CreateWhiteningFilter({50, 24, 4, 1, 12}, nullptr), 2);
}

// The limit is 255 - 100 = 155. The third pixel's grey lies between 154 and 155 and is kept
// because the fraction is cut off; rounding would whiten it.
TEST(WhiteningFilter, Level100WhitensGreyFrom155Up) {
  auto filter = MustCreate(Params(100, 24, 4));
  const std::vector<uint8_t> in = {150, 160, 150,   // grey 155.87: white
                                   150, 150, 150,   // grey 150: kept
                                   154, 155, 156,   // grey 154.88: kept
                                   255, 255, 255};  // white stays white
  const std::vector<uint8_t> expected = {255, 255, 255, 150, 150, 150,
                                         154, 155, 156, 255, 255, 255};
  EXPECT_EQ(Whiten(filter.get(), in), expected);
}

TEST(WhiteningFilter, Level1ChangesOnly254In8BitLines) {
  // One pixel for each byte value, so the whole mapping is checked in one line. The limit is 254,
  // and 255 is white already, which leaves 254 as the only change.
  auto filter = MustCreate(Params(1, 8, 256));
  std::vector<uint8_t> in(256);
  for (int i = 0; i < 256; ++i) in[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> expected = in;
  expected[254] = 255;
  EXPECT_EQ(Whiten(filter.get(), in), expected);
}

TEST(WhiteningFilter, ProcessMarksReadyAndTakeClearsIt) {
  auto filter = MustCreate(Params(30, 8, 3));
  const std::vector<uint8_t> line = {10, 240, 224};  // light from 225
  // The same filter serves line after line. linesProcessed goes up with each processed line, and
  // taking a line does not reset it.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(tanzelot::ProcessWhiteningLine(filter.get(), line.data()), 0);
    EXPECT_EQ(tanzelot::WhiteningLineReady(filter.get()), 1);
    EXPECT_EQ(filter->linesProcessed, n);
    GuardedLine out(3);
    ASSERT_EQ(tanzelot::TakeWhiteningLine(filter.get(), out.data()), 0);
    EXPECT_EQ(tanzelot::WhiteningLineReady(filter.get()), 0);
    EXPECT_EQ(out.Body(), (std::vector<uint8_t>{10, 255, 224}));
    EXPECT_TRUE(out.GuardsIntact());
  }
}

TEST(WhiteningFilter, BytesAfterThePixelsPassUnchanged) {
  auto filter = MustCreate({100, 24, 2, 1, 9});
  // Two pixels use six of the nine bytes. The last three are light enough to turn white if they
  // were mistaken for a pixel.
  const std::vector<uint8_t> in = {200, 200, 200, 10, 20, 30, 250, 251, 252};
  EXPECT_EQ(Whiten(filter.get(), in),
            (std::vector<uint8_t>{255, 255, 255, 10, 20, 30, 250, 251, 252}));
}

TEST(WhiteningFilter, MissingArguments) {
  auto filter = MustCreate(Params(50, 8, 4));
  uint8_t line[4] = {};
  EXPECT_EQ(tanzelot::ProcessWhiteningLine(nullptr, line), 2);
  EXPECT_EQ(tanzelot::ProcessWhiteningLine(filter.get(), nullptr), 2);
  EXPECT_EQ(tanzelot::TakeWhiteningLine(nullptr, line), 2);
  EXPECT_EQ(tanzelot::TakeWhiteningLine(filter.get(), nullptr), 2);
  // This call reports a state, not a status, so a null filter reads as "no line ready".
  EXPECT_EQ(tanzelot::WhiteningLineReady(nullptr), 0);
  // Takes the address of the handle so that it can clear it, which is what makes the second call
  // below find nothing to free.
  tanzelot::FreeWhiteningFilter(&filter);
  EXPECT_EQ(filter, nullptr);
  tanzelot::FreeWhiteningFilter(&filter);  // freeing nothing is harmless
  tanzelot::FreeWhiteningFilter(nullptr);
}

#if LDBL_MANT_DIG == 64
// Reference: the grey value evaluated directly in 80-bit long double.
int ReferenceGrey(int r, int g, int b) {
  // The weights add up to 1 on paper but are not exact in binary, so the sum for white could fall
  // just under 255 and truncate to 254.
  if (r == 255 && g == 255 && b == 255) return 255;
  // The weights are double literals widened afterwards, which keeps their double rounding.
  // Literals with an L suffix would be slightly different values and could tip a sum near a whole
  // number the other way.
  const long double sum = static_cast<long double>(g) * static_cast<long double>(0.587) +
                          static_cast<long double>(r) * static_cast<long double>(0.299) +
                          static_cast<long double>(b) * static_cast<long double>(0.114);
  return static_cast<int>(sum);
}

TEST(WhiteningFilter, MatchesReferenceOnRandomLines) {
  std::mt19937 rng(1301);
  for (int round = 0; round < 200; ++round) {
    const int level = 1 + static_cast<int>(rng() % 100);
    const int bits = (rng() & 1) ? 24 : 8;
    const int pixels = 1 + static_cast<int>(rng() % 64);
    SCOPED_TRACE(testing::Message() << "level " << level << " bits " << bits);
    auto filter = MustCreate(Params(level, bits, pixels));
    std::vector<uint8_t> in(static_cast<size_t>(pixels * bits / 8));
    // Mostly light values, so both outcomes occur often.
    for (uint8_t& v : in) v = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 150 + rng() % 106);

    std::vector<uint8_t> expected = in;
    // The step is 3 or 1 bytes, and the line length is a multiple of it, so in[i + 2] stays inside
    // the line.
    const int step = bits / 8;
    for (size_t i = 0; i < in.size(); i += step) {
      const int grey = bits == 24 ? ReferenceGrey(in[i], in[i + 1], in[i + 2]) : in[i];
      if (grey >= 255 - level) {
        for (int c = 0; c < step; ++c) expected[i + c] = 255;
      }
    }
    EXPECT_EQ(Whiten(filter.get(), in), expected);
  }
}
#endif

}  // namespace
