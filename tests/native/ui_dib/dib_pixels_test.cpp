// Pixel memory of the dialogs' bitmaps: accepted sizes, line addresses, the fill of
// each depth and the composite, each over a buffer with guard bytes on both sides.
#include "scanner/tanzelot/ui/dib/dib_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tanzelot {
namespace {

constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// A bitmap's memory with guard bytes before and after it.
class GuardedDib {
 public:
  GuardedDib(int32_t width, int32_t height, int bits)
      : bytes_(kGuard + static_cast<size_t>(DibStride(width, bits)) * height + kGuard, kGuardByte) {
    view_ = {bytes_.data() + kGuard, width, height, bits};
  }
  const DibPixels& view() const { return view_; }
  size_t memoryBytes() const { return bytes_.size() - 2 * kGuard; }
  uint8_t* Pixel(int32_t line, int32_t x) const { return DibLineAddress(view_, line, x); }
  // Gives every byte of the memory a value of its own (never the guard's).
  void Pattern(uint8_t seed) {
    for (size_t i = 0; i < memoryBytes(); ++i) view_.pixels[i] = static_cast<uint8_t>((seed + i * 7) % 251);
  }
  std::vector<uint8_t> Memory() const { return {view_.pixels, view_.pixels + memoryBytes()}; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kGuardByte || bytes_[bytes_.size() - 1 - i] != kGuardByte) return false;
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  DibPixels view_;
};

struct SizeCase {
  int bits;
  int32_t height;
  int32_t width;
  bool accepted;
};

TEST(DibSize, AcceptsOnlyPositiveSizesKnownDepthsAndMemoryBelow2GiB) {
  const SizeCase cases[] = {
      {24, 10, 10, true}, {1, 1, 1, true}, {4, 3, 5, true}, {8, 1, 1, true}, {16, 2, 2, true}, {32, 2, 2, true},
      // sizes <= 0 (a negative height would make a top-down section)
      {24, 0, 10, false}, {24, 10, 0, false}, {24, -10, 10, false}, {24, 10, -10, false},
      // depths
      {0, 10, 10, false}, {2, 10, 10, false}, {12, 10, 10, false}, {48, 10, 10, false}, {0x4D4E5048, 1, 1, false},
      // stride x height against 2^31: 32768 x 4 bytes = 131072 per line
      {32, 16383, 32768, true}, {32, 16384, 32768, false}, {8, 1, 0x7FFFFFFF, false}, {24, 0x7FFFFFFF, 0x7FFFFFFF, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(DibSizeAccepted(c.bits, c.height, c.width), c.accepted);
  }
}

TEST(DibLineAddress, LineZeroIsTheLastLineInMemory) {
  GuardedDib dib(5, 4, 24);  // stride 16
  const DibPixels& v = dib.view();
  EXPECT_EQ(DibLineAddress(v, 0, 0), v.pixels + 16 * 3);
  EXPECT_EQ(DibLineAddress(v, 3, 0), v.pixels);
  EXPECT_EQ(DibLineAddress(v, -1, 0), v.pixels);
  EXPECT_EQ(DibLineAddress(v, 1, 2), v.pixels + 16 * 2 + 6);
  GuardedDib mono(20, 2, 1);  // stride 4; columns start on whole bytes, rounded up
  EXPECT_EQ(DibLineAddress(mono.view(), 0, 9), mono.view().pixels + 4 + 2);
}

struct FillCase {
  int bits;
  uint32_t colour;
  std::vector<uint8_t> pixel;  // expected bytes of each pixel; empty: memory unchanged
};

TEST(DibFill, WritesEachPixelInBitmapOrderAndLeavesPaddingAndOtherDepths) {
  const FillCase cases[] = {
      {32, 0x80102030, {0x10, 0x20, 0x30, 0x80}},
      {32, 0x40404040, {0x40, 0x40, 0x40, 0x40}},  // all bytes equal: one pass per line
      {24, 0x00102030, {0x10, 0x20, 0x30}},
      {24, 0xFF777777, {0x77, 0x77, 0x77}},
      {8, 0x00102030, {0x30}},
      {16, 0x00102030, {}},
      {4, 0x00FFFFFF, {}},
      {1, 0x00FFFFFF, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    GuardedDib dib(3, 2, c.bits);
    dib.Pattern(1);
    const std::vector<uint8_t> before = dib.Memory();
    DibFill(dib.view(), c.colour);
    std::vector<uint8_t> expected = before;
    if (!c.pixel.empty()) {
      const size_t stride = static_cast<size_t>(DibStride(3, c.bits));
      for (size_t line = 0; line < 2; ++line) {
        for (size_t x = 0; x < 3; ++x) {
          std::memcpy(&expected[line * stride + x * c.pixel.size()], c.pixel.data(), c.pixel.size());
        }
      }
    }
    EXPECT_EQ(dib.Memory(), expected);
    EXPECT_TRUE(dib.GuardsIntact());
  }
}

struct CompositeCase {
  const char* name;
  int destBits, destWidth, destHeight;
  int sourceBits, sourceWidth, sourceHeight;
  int x, width, height;
};

// Equal depths: a straightforward model of the copy. Columns [x, x + width) of the
// destination that lie in it take source column (column - x) when that lies in the
// source; lines below the smallest of the three heights.
std::vector<uint8_t> ModelCopy(const GuardedDib& dest, const GuardedDib& source, const CompositeCase& c) {
  const int bytesPerPixel = c.destBits / 8;
  const size_t stride = static_cast<size_t>(DibStride(c.destWidth, c.destBits));
  std::vector<uint8_t> expected = dest.Memory();
  const int lines = std::min({c.height, c.destHeight, c.sourceHeight});
  for (int line = 0; line < lines; ++line) {
    for (int column = 0; column < c.destWidth; ++column) {
      const int sourceColumn = column - c.x;
      if (column < c.x || column >= static_cast<int64_t>(c.x) + c.width) continue;
      if (sourceColumn < 0 || sourceColumn >= c.sourceWidth) continue;
      const size_t at = stride * (c.destHeight - line - 1) + static_cast<size_t>(column) * bytesPerPixel;
      std::memcpy(&expected[at], source.Pixel(line, sourceColumn), bytesPerPixel);
    }
  }
  return expected;
}

const CompositeCase kCopyCases[] = {
    {"SameSize", 24, 6, 4, 24, 6, 4, 0, 6, 4},
    {"NegativeXSkipsSourceColumns", 24, 6, 4, 24, 8, 4, -5, 8, 4},
    {"TallerSourceCutToDestHeight", 8, 6, 3, 8, 6, 9, 0, 6, 9},
    {"NarrowerSourceIsNotOverRead", 24, 10, 3, 24, 3, 3, 2, 10, 3},
    {"ShorterSourceIsNotOverRead", 32, 4, 6, 32, 4, 2, 0, 4, 10},
    {"SkipBeyondTheSourceCopiesNothing", 8, 6, 3, 8, 3, 3, -4, 10, 3},
    {"XBeyondTheDestCopiesNothing", 24, 6, 3, 24, 6, 3, 9, 6, 3},
    {"XAtTheLastColumn", 24, 6, 3, 24, 6, 3, 5, 6, 3},
    {"ZeroWidth", 8, 6, 3, 8, 6, 3, 0, 0, 3},
    {"NegativeHeight", 8, 6, 3, 8, 6, 3, 0, 6, -2},
    {"WidthNearTheLargestInt", 8, 6, 3, 8, 6, 3, 2, 0x7FFFFFFF, 3},
};

class DibCopyCases : public ::testing::TestWithParam<CompositeCase> {};

TEST_P(DibCopyCases, CopiesWhatBothBitmapsHold) {
  const CompositeCase& c = GetParam();
  GuardedDib dest(c.destWidth, c.destHeight, c.destBits);
  GuardedDib source(c.sourceWidth, c.sourceHeight, c.sourceBits);
  dest.Pattern(3);
  source.Pattern(101);
  const std::vector<uint8_t> expected = ModelCopy(dest, source, c);
  DibComposite(dest.view(), c.x, c.width, c.height, source.view());
  EXPECT_EQ(dest.Memory(), expected);
  EXPECT_TRUE(dest.GuardsIntact());
  EXPECT_TRUE(source.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Composite, DibCopyCases, ::testing::ValuesIn(kCopyCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DibComposite, OneBitColumnsStayInsideTheirLines) {
  // 32 columns fill the stride; x = 1 starts at byte 1, so 4 bytes would reach into the
  // next line in memory (and past the memory for line 0, the last one).
  GuardedDib dest(32, 2, 1);
  GuardedDib source(32, 2, 1);
  dest.Pattern(3);
  source.Pattern(50);
  const std::vector<uint8_t> before = dest.Memory();
  DibComposite(dest.view(), 1, 32, 2, source.view());
  const std::vector<uint8_t> after = dest.Memory();
  for (int line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    const size_t start = line == 0 ? 4 : 0;  // line 0 is the second line in memory
    EXPECT_EQ(after[start], before[start]);
    EXPECT_EQ(0, std::memcmp(&after[start + 1], source.Pixel(line, 0), 3));
  }
  EXPECT_TRUE(dest.GuardsIntact());
}

struct BlendCase {
  uint8_t alpha;
  std::vector<uint8_t> expected;  // destination blue, green, red after the blend
};

TEST(DibComposite, BlendsA32BitSourceInto24BitsByItsAlpha) {
  const BlendCase cases[] = {
      {255, {200, 150, 50}},   // m = 256 replaces
      {0, {100, 100, 100}},    // m = 0 leaves
      {128, {149, 124, 74}},   // m = 128: (d x 127 + s x 128) >> 8
      {1, {100, 99, 99}},      // m = 1
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alpha));
    GuardedDib dest(2, 1, 24);
    GuardedDib source(1, 1, 32);
    std::memset(dest.view().pixels, 100, 6);
    const uint8_t pixel[4] = {200, 150, 50, c.alpha};
    std::memcpy(source.view().pixels, pixel, 4);
    DibComposite(dest.view(), 1, 5, 5, source.view());
    EXPECT_EQ(std::vector<uint8_t>(dest.view().pixels + 3, dest.view().pixels + 6), c.expected);
    EXPECT_EQ(std::vector<uint8_t>(dest.view().pixels, dest.view().pixels + 3), std::vector<uint8_t>(3, 100));
    EXPECT_TRUE(dest.GuardsIntact());
    EXPECT_TRUE(source.GuardsIntact());
  }
}

TEST(DibComposite, OtherDepthPairsChangeNothing) {
  const int pairs[][2] = {{24, 8}, {32, 24}, {8, 32}, {16, 32}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " from " + std::to_string(pair[1]));
    GuardedDib dest(4, 2, pair[0]);
    GuardedDib source(4, 2, pair[1]);
    dest.Pattern(9);
    source.Pattern(77);
    const std::vector<uint8_t> before = dest.Memory();
    DibComposite(dest.view(), 0, 4, 2, source.view());
    EXPECT_EQ(dest.Memory(), before);
  }
}

}  // namespace
}  // namespace tanzelot
