/*
 * Checks pixel format conversion of scan lines against a slow model and hand-worked bytes.
 * Reference builds the expected line one pixel at a time, and the randomized tests compare it with
 * ConvertLineFormat over the pairs that CanConvertLineFormat admits, first with separate buffers
 * and then with one shared buffer. Output goes into a GuardedLine of the exact byte count, so a
 * write past the end shows up as a damaged guard. Status 0 means converted and 2 means refused,
 * and a refused call must leave the destination as it was.
 */
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/native/filters_pixel/guarded_line.h"

namespace {

using pixel_test::GuardedLine;
using tanzelot::CanConvertLineFormat;
using tanzelot::ConvertLineFormat;

constexpr int32_t kFormats[] = {1, 8, 16, 24, 48};

// Rounds up to whole bytes, so nine 1-bit pixels give (9 + 7) / 8 = 2. The cast comes first so
// that the product is formed in size_t rather than int.
size_t Bytes(int bits, int width) { return (static_cast<size_t>(bits) * width + 7) / 8; }

// Straightforward transliteration of the conversion rules, one pair at a time, writing
// into a zero-filled line.
std::vector<uint8_t> Reference(int to, int width, const std::vector<uint8_t>& src, int from,
                               int32_t threshold) {
  std::vector<uint8_t> dst(Bytes(to, width), 0);
  // Pixel 0 sits in the top bit of its byte: pixel 9 is byte 1 shifted right by 6.
  auto bit = [&](int i) { return (src[i / 8] >> (7 - i % 8)) & 1; };
  // Samples are little-endian, so the bytes 0x80, 0x00 read as 128.
  auto u16 = [&](size_t offset) { return src[offset] | (src[offset + 1] << 8); };
  auto put16 = [&](size_t offset, int v) {
    dst[offset] = static_cast<uint8_t>(v & 0xFF);
    dst[offset + 1] = static_cast<uint8_t>(v >> 8);
  };
  // A negative threshold turns into a huge unsigned one: -1 becomes 0xFFFFFFFF, which no 16-bit
  // sample exceeds.
  const uint32_t t = static_cast<uint32_t>(threshold);
  for (int i = 0; i < width; ++i) {
    // Equal formats copy the whole line at once, including the unused low bits of a last 1-bit
    // byte, so the loop has nothing left to do for other pixels.
    if (to == from) {
      dst = src;
      break;
    }
    if (to == 24) {
      uint8_t* p = &dst[3 * i];
      if (from == 1) p[0] = p[1] = p[2] = bit(i) ? 255 : 0;
      if (from == 8) p[0] = p[1] = p[2] = src[i];
      // The odd offset is the high byte. The low byte is dropped without rounding, so 0x00FF
      // becomes 0.
      if (from == 16) p[0] = p[1] = p[2] = src[2 * i + 1];
      if (from == 48) {
        p[0] = src[6 * i + 1];
        p[1] = src[6 * i + 3];
        p[2] = src[6 * i + 5];
      }
    } else if (to == 1) {
      uint32_t sample = 0;
      if (from == 8) sample = src[i];
      if (from == 16) sample = u16(2 * i);
      // Colour sources are judged by their middle channel alone; red and blue have no say.
      if (from == 24) sample = src[3 * i + 1];
      if (from == 48) sample = u16(6 * i + 2);
      // Strictly greater: a sample equal to the threshold stays 0. The OR only sets bits, which is
      // why dst must start zero-filled.
      if (sample > t) dst[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    } else if (to == 8) {
      // A set bit yields the low byte of the threshold, not 255: threshold 0x12345 gives 0x45 and
      // -1 gives 255.
      if (from == 1) dst[i] = bit(i) ? static_cast<uint8_t>(threshold & 0xFF) : 0;
      if (from == 16) dst[i] = src[2 * i + 1];
      if (from == 24) dst[i] = src[3 * i + 1];
      if (from == 48) dst[i] = src[6 * i + 3];
    } else if (to == 48) {
      for (int c = 0; c < 3; ++c) {
        int v = 0;
        if (from == 1) v = bit(i) ? 65535 : 0;
        // Multiplying by 257 repeats the byte in both halves (0x12 becomes 0x1212), so 0 and 255
        // land exactly on 0 and 65535.
        if (from == 8) v = src[i] * 257;
        if (from == 16) v = u16(2 * i);
        if (from == 24) v = src[3 * i + c] * 257;
        put16(6 * i + 2 * c, v);
      }
    }
  }
  return dst;
}

std::vector<uint8_t> RandomLine(std::mt19937& rng, size_t bytes) {
  std::vector<uint8_t> line(bytes);
  for (uint8_t& v : line) v = static_cast<uint8_t>(rng());
  return line;
}

TEST(CanConvertLineFormat, PairTable) {
  for (int32_t to : kFormats) {
    for (int32_t from : kFormats) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      // 16 bits is a source format only; the sole way to get a 16-bit line is to start from one.
      const bool expected = to == from || to != 16;
      EXPECT_EQ(CanConvertLineFormat(to, from), expected);
    }
  }
  // not pixel formats at all
  const int32_t kOthers[] = {0, 2, 4, 12, 32, -24, 0x4D4E5048};
  for (int32_t other : kOthers) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(CanConvertLineFormat(other, 24));
    EXPECT_FALSE(CanConvertLineFormat(8, other));
    // Equal formats are not enough for a yes: the depth must be known as well, so a plain "to ==
    // from" shortcut would fail here.
    EXPECT_FALSE(CanConvertLineFormat(other, other));
  }
}

// Every scanner format the stage reads (the black-and-white photo format arrives as 1)
// reaches every output depth it offers.
TEST(CanConvertLineFormat, CoversEveryPairTheStageAdmits) {
  for (int32_t scanner : {1, 8, 24, 48}) {
    for (int32_t output : {1, 8, 24}) {
      SCOPED_TRACE(testing::Message() << scanner << " -> " << output);
      EXPECT_TRUE(CanConvertLineFormat(output, scanner));
    }
  }
}

TEST(ConvertLineFormat, Examples) {
  {
    SCOPED_TRACE("24 -> 1 at 128: green 128 stays dark, 129 is light; 9 pixels, 2 bytes");
    std::vector<uint8_t> src(27, 0);
    src[1] = 129;           // pixel 0 light
    src[3 * 1 + 1] = 128;   // pixel 1 dark
    src[3 * 2 + 0] = 255;   // pixel 2: red and blue do not count
    src[3 * 2 + 2] = 255;
    src[3 * 8 + 1] = 200;   // pixel 8, in the second byte
    GuardedLine dst(2);
    ASSERT_EQ(ConvertLineFormat(1, 9, dst.data(), src.data(), 24, 128), 0);
    // Pixel 0 is the top bit of byte 0 and pixel 8 the top bit of byte 1; the seven spare bits of
    // the second byte must be zero.
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{0x80, 0x80}));
    EXPECT_TRUE(dst.GuardsIntact());
  }
  {
    SCOPED_TRACE("1 -> 8 at 128: set bits give 128");
    const std::vector<uint8_t> src = {0xA0};
    GuardedLine dst(4);
    ASSERT_EQ(ConvertLineFormat(8, 4, dst.data(), src.data(), 1, 128), 0);
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{128, 0, 128, 0}));
    EXPECT_TRUE(dst.GuardsIntact());
  }
  {
    SCOPED_TRACE("48 -> 8 keeps the high byte of green");
    const std::vector<uint8_t> src = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                      0xFF, 0x00, 0x01, 0xFE, 0x00, 0x00};
    GuardedLine dst(2);
    ASSERT_EQ(ConvertLineFormat(8, 2, dst.data(), src.data(), 48, 128), 0);
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{0x44, 0xFE}));
    EXPECT_TRUE(dst.GuardsIntact());
  }
  {
    SCOPED_TRACE("16 -> 1 compares the whole 16-bit value");
    // The samples are 128, 129 and 256, so against 128 the bits are 0, 1, 1, or 0x60. Looking at
    // the high bytes alone would set none of them.
    const std::vector<uint8_t> src = {0x80, 0x00, 0x81, 0x00, 0x00, 0x01};
    GuardedLine dst(1);
    ASSERT_EQ(ConvertLineFormat(1, 3, dst.data(), src.data(), 16, 128), 0);
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{0x60}));
  }
  {
    SCOPED_TRACE("the threshold compares unsigned: -1 sets no bit");
    // A signed comparison would find 255 > -1 three times and give 0xE0.
    const std::vector<uint8_t> src = {255, 255, 255};
    GuardedLine dst(1);
    ASSERT_EQ(ConvertLineFormat(1, 3, dst.data(), src.data(), 8, -1), 0);
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{0x00}));
  }
  {
    SCOPED_TRACE("8 -> 48 widens by 257");
    const std::vector<uint8_t> src = {0x12};
    GuardedLine dst(6);
    ASSERT_EQ(ConvertLineFormat(48, 1, dst.data(), src.data(), 8, 128), 0);
    EXPECT_EQ(dst.Body(), (std::vector<uint8_t>{0x12, 0x12, 0x12, 0x12, 0x12, 0x12}));
  }
}

TEST(ConvertLineFormat, MatchesReferenceForEveryPair) {
  std::mt19937 rng(1302);
  // Chosen for the edges: 65534 lets only 65535 through, while -1 and 0x12345 lie above every
  // sample and also test the low-byte rule of 1 -> 8.
  const int32_t kThresholds[] = {128, 0, 255, 0x7FFF, 65534, -1, 0x12345};
  for (int32_t to : kFormats) {
    for (int32_t from : kFormats) {
      if (!CanConvertLineFormat(to, from)) continue;
      for (int round = 0; round < 40; ++round) {
        const int width = 1 + static_cast<int>(rng() % 37);
        // The first seven rounds walk through kThresholds, so this bound must match its length;
        // the other 33 draw from the full 32-bit range.
        const int32_t threshold = round < 7 ? kThresholds[round] : static_cast<int32_t>(rng());
        SCOPED_TRACE(testing::Message() << from << " -> " << to << " width " << width
                                        << " threshold " << threshold);
        const std::vector<uint8_t> src = RandomLine(rng, Bytes(from, width));
        GuardedLine dst(Bytes(to, width));
        ASSERT_EQ(ConvertLineFormat(to, width, dst.data(), src.data(), from, threshold), 0);
        EXPECT_EQ(dst.Body(), Reference(to, width, src, from, threshold));
        EXPECT_TRUE(dst.GuardsIntact());
      }
    }
  }
}

// The stage reduces and widens its one buffer in place; the result must equal a
// conversion between separate buffers in both directions.
TEST(ConvertLineFormat, InPlaceEqualsSeparateBuffers) {
  std::mt19937 rng(1303);
  for (int32_t to : kFormats) {
    for (int32_t from : kFormats) {
      if (!CanConvertLineFormat(to, from)) continue;
      for (int round = 0; round < 20; ++round) {
        const int width = 1 + static_cast<int>(rng() % 41);
        // Kept below 70000 because a full-range value would nearly always exceed every 16-bit
        // sample and make the 1-bit results all dark.
        const int32_t threshold = static_cast<int32_t>(rng() % 70000);
        SCOPED_TRACE(testing::Message() << from << " -> " << to << " width " << width);
        const std::vector<uint8_t> src = RandomLine(rng, Bytes(from, width));
        const std::vector<uint8_t> expected = Reference(to, width, src, from, threshold);

        // The buffer must hold the longer of the two lines, since widening writes past the end of
        // the source.
        GuardedLine shared(std::max(Bytes(from, width), Bytes(to, width)));
        std::memcpy(shared.data(), src.data(), src.size());
        // The order of work matters here: for 8 -> 48, pixel 0 fills bytes 0 to 5, which still
        // hold the samples of pixels 1 to 5. A simple forward walk would read its own output.
        ASSERT_EQ(ConvertLineFormat(to, width, shared.data(), shared.data(), from, threshold), 0);
        // Only the converted part is compared; after a narrowing the rest of the buffer is not
        // part of the result.
        EXPECT_EQ(std::vector<uint8_t>(shared.data(), shared.data() + expected.size()), expected);
        EXPECT_TRUE(shared.GuardsIntact());
      }
    }
  }
}

TEST(ConvertLineFormat, RefusesPairsWithoutConversionAndLeavesTheLine) {
  // Covers a 16-bit target, an unknown depth on either side, and an unknown depth paired with
  // itself.
  struct Case {
    int32_t to, from;
  } const kCases[] = {{16, 8}, {16, 24}, {16, 1}, {16, 48}, {32, 24}, {24, 32}, {12, 12}, {0, 8}};
  const std::vector<uint8_t> src(64, 0x77);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    GuardedLine dst(48);
    EXPECT_EQ(ConvertLineFormat(c.to, 8, dst.data(), src.data(), c.from, 128), 2);
    // 0x5A is what the body holds before anything is written, so this proves the refusal came
    // before the first write.
    EXPECT_EQ(dst.Body(), std::vector<uint8_t>(48, 0x5A));
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(ConvertLineFormat, WidthsAndBuffers) {
  const std::vector<uint8_t> src(8, 0xFF);
  GuardedLine dst(8);
  EXPECT_EQ(ConvertLineFormat(8, 0, dst.data(), src.data(), 24, 128), 0);
  // Zero width is a success even without buffers, while the same null pointers are refused once
  // there are pixels to convert.
  EXPECT_EQ(ConvertLineFormat(8, 0, nullptr, nullptr, 24, 128), 0);
  EXPECT_EQ(ConvertLineFormat(8, -1, dst.data(), src.data(), 24, 128), 2);
  EXPECT_EQ(ConvertLineFormat(8, 2, nullptr, src.data(), 24, 128), 2);
  EXPECT_EQ(ConvertLineFormat(8, 2, dst.data(), nullptr, 24, 128), 2);
  // One check serves all the calls above, since they share dst and none of them may write to it.
  EXPECT_EQ(dst.Body(), std::vector<uint8_t>(8, 0x5A));
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST(LineFormatBytes, RoundsUpToWholeBytes) {
  EXPECT_EQ(tanzelot::LineFormatBytes(1, 9), 2u);
  EXPECT_EQ(tanzelot::LineFormatBytes(1, 8), 1u);
  EXPECT_EQ(tanzelot::LineFormatBytes(24, 5), 15u);
  EXPECT_EQ(tanzelot::LineFormatBytes(48, 3), 18u);
  EXPECT_EQ(tanzelot::LineFormatBytes(8, 0), 0u);
  // A negative width counts as an empty line instead of wrapping to a huge unsigned size.
  EXPECT_EQ(tanzelot::LineFormatBytes(8, -3), 0u);
}

}  // namespace
