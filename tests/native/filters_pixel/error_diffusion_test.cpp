#include "scanner/tanzelot/engine/filters/pixel/error_diffusion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/native/filters_pixel/guarded_line.h"

namespace {

using pixel_test::GuardedLine;
using tanzelot::ErrorDiffuseLine;

// The rule as stated, pixel by pixel into a cleared line.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int level, int32_t* acc) {
  std::vector<uint8_t> dst((src.size() + 7) / 8, 0);
  int offset = (128 - level) * 4;
  offset = offset >= 0 ? offset / 3 : -((-offset) / 3);  // toward zero, spelled out
  for (size_t i = 0; i < src.size(); ++i) {
    int c = src[i] + offset;
    if (c < 0) c = 0;
    if (c > 255) c = 255;
    if (*acc + c < 128) {
      *acc += c;
    } else {
      dst[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
      *acc += c - 255;
    }
  }
  return dst;
}

std::vector<uint8_t> Diffuse(const std::vector<uint8_t>& src, int level, int32_t* acc) {
  GuardedLine dst((src.size() + 7) / 8);
  EXPECT_EQ(ErrorDiffuseLine(static_cast<int32_t>(src.size()), dst.data(), src.data(), level, acc),
            0);
  EXPECT_TRUE(dst.GuardsIntact());
  return dst.Body();
}

TEST(ErrorDiffuseLine, MidGreyAtLevel128SetsEverySecondBit) {
  int32_t acc = 0;
  EXPECT_EQ(Diffuse(std::vector<uint8_t>(16, 128), 128, &acc),
            (std::vector<uint8_t>{0xAA, 0xAA}));
  // The error swings between -127 + k after a set bit and k + 1 after a clear one.
  EXPECT_EQ(acc, 8);
}

TEST(ErrorDiffuseLine, Level0AddsOffset170) {
  // Black becomes 170: set (-85), clear (85), set (0), and so on with period three.
  int32_t acc = 0;
  EXPECT_EQ(Diffuse(std::vector<uint8_t>(8, 0), 0, &acc), (std::vector<uint8_t>{0xB6}));
  EXPECT_EQ(acc, 85);
}

TEST(ErrorDiffuseLine, OffsetTruncatesTowardZero) {
  // Level 129 gives (-4) / 3 = -1 (flooring would give -2): 128 becomes 127, and with
  // 1 carried in, 1 + 127 reaches 128 and sets the bit.
  int32_t acc = 1;
  EXPECT_EQ(Diffuse({128}, 129, &acc), (std::vector<uint8_t>{0x80}));
  EXPECT_EQ(acc, 1 + 127 - 255);
}

TEST(ErrorDiffuseLine, ClampsTheShiftedValue) {
  struct Case {
    uint8_t value;
    int level;
    int32_t accIn;
    uint8_t bits;
    int32_t accOut;
  } const kCases[] = {
      {250, 0, 0, 0x80, 0},       // 420 clamps to 255
      {10, 255, 0, 0x00, 0},      // 10 - 169 clamps to 0
      {0, 128, 127, 0x00, 127},   // stays just below 128
      {1, 128, 127, 0x80, -127},  // reaches 128
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int{c.value} << " level " << c.level);
    int32_t acc = c.accIn;
    EXPECT_EQ(Diffuse({c.value}, c.level, &acc), (std::vector<uint8_t>{c.bits}));
    EXPECT_EQ(acc, c.accOut);
  }
}

TEST(ErrorDiffuseLine, MatchesReferenceAcrossLines) {
  std::mt19937 rng(1304);
  for (int page = 0; page < 30; ++page) {
    const int level = static_cast<int>(rng() % 300) - 20;
    const size_t width = 1 + rng() % 45;
    SCOPED_TRACE(testing::Message() << "level " << level << " width " << width);
    int32_t acc = 0;
    int32_t refAcc = 0;
    for (int line = 0; line < 6; ++line) {
      std::vector<uint8_t> src(width);
      for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
      const std::vector<uint8_t> expected = Reference(src, level, &refAcc);
      ASSERT_EQ(Diffuse(src, level, &acc), expected);
      ASSERT_EQ(acc, refAcc);
    }
  }
}

// The error of a line's last pixel goes to the first pixel of the next line: two lines
// of 8 give the same bits as one line of 16.
TEST(ErrorDiffuseLine, CarriesTheErrorIntoTheNextLine) {
  std::vector<uint8_t> src(16);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(37 * i + 11);
  int32_t whole = 0;
  const std::vector<uint8_t> once = Diffuse(src, 100, &whole);
  int32_t split = 0;
  const std::vector<uint8_t> first = Diffuse({src.begin(), src.begin() + 8}, 100, &split);
  const std::vector<uint8_t> second = Diffuse({src.begin() + 8, src.end()}, 100, &split);
  EXPECT_EQ(first[0], once[0]);
  EXPECT_EQ(second[0], once[1]);
  EXPECT_EQ(split, whole);
}

TEST(ErrorDiffuseLine, InPlaceEqualsSeparateBuffers) {
  std::mt19937 rng(1305);
  for (size_t width : {1u, 7u, 8u, 9u, 33u}) {
    SCOPED_TRACE(width);
    std::vector<uint8_t> src(width);
    for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
    int32_t acc = 5;
    const std::vector<uint8_t> expected = Diffuse(src, 90, &acc);
    GuardedLine shared(src);
    int32_t sharedAcc = 5;
    ASSERT_EQ(ErrorDiffuseLine(static_cast<int32_t>(width), shared.data(), shared.data(), 90,
                               &sharedAcc),
              0);
    EXPECT_EQ(std::vector<uint8_t>(shared.data(), shared.data() + expected.size()), expected);
    EXPECT_EQ(sharedAcc, acc);
    EXPECT_TRUE(shared.GuardsIntact());
  }
}

TEST(ErrorDiffuseLine, ExtremeAccumulatorsAndLevelsStayDefined) {
  const int32_t kAccs[] = {INT32_MIN, INT32_MAX};
  const int32_t kLevels[] = {INT32_MIN, INT32_MAX};
  for (int32_t start : kAccs) {
    for (int32_t level : kLevels) {
      SCOPED_TRACE(testing::Message() << start << " level " << level);
      int32_t acc = start;
      const std::vector<uint8_t> bits = Diffuse(std::vector<uint8_t>(8, 100), level, &acc);
      // Any huge positive error sets every bit; a huge negative one clears them all.
      EXPECT_EQ(bits[0], start > 0 ? 0xFF : 0x00);
    }
  }
}

TEST(ErrorDiffuseLine, Arguments) {
  const uint8_t src[4] = {1, 2, 3, 4};
  GuardedLine dst(1);
  int32_t acc = 0;
  EXPECT_EQ(ErrorDiffuseLine(0, nullptr, nullptr, 128, &acc), 0);
  EXPECT_EQ(ErrorDiffuseLine(-1, dst.data(), src, 128, &acc), 2);
  EXPECT_EQ(ErrorDiffuseLine(4, dst.data(), src, 128, nullptr), 2);
  EXPECT_EQ(ErrorDiffuseLine(4, nullptr, src, 128, &acc), 2);
  EXPECT_EQ(ErrorDiffuseLine(4, dst.data(), nullptr, 128, &acc), 2);
  EXPECT_EQ(acc, 0);
  EXPECT_EQ(dst.Body(), std::vector<uint8_t>(1, 0x5A));
  EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace
