// What the resampler computes: the documented examples, and exact agreement with the
// whole-image reference over random images of every depth and direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "tests/native/filters_resample/zoom_reference.h"
#include "tests/native/filters_resample/zoom_stream_driver.h"

namespace {

using tanzelot::WQ_Zoom;
using zoomtest::Image;

Image MakeImage(int32_t width, int32_t height, int32_t bits, std::vector<uint8_t> bytes) {
  Image image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  image.bytes = std::move(bytes);
  return image;
}

// Streams through a fresh front end; fails the test on any protocol fault.
Image Resample(const Image& src, int32_t dw, int32_t dh) {
  WQ_Zoom zoom;
  const zoomtest::StreamOutcome out = zoomtest::StreamThrough(&zoom, src, dw, dh);
  EXPECT_EQ(out.setupStatus, 0);
  EXPECT_EQ(out.failedStatus, 0);
  EXPECT_EQ(out.pushes, src.height);
  EXPECT_EQ(out.pulls, dh);
  EXPECT_TRUE(out.guardsIntact);
  return out.image;
}

struct GoldenCase {
  const char* what;
  Image source;
  int32_t dw, dh;
  std::vector<uint8_t> expected;
};

TEST(WqZoomGolden, DocumentedExamples) {
  const GoldenCase kCases[] = {
      // Enlarging {0, 255} to 4: denominator 3, weights 3/0, 2/1, 1/2, exact hit at the end.
      {"2 pixels to 4", MakeImage(2, 1, 8, {0, 255}), 4, 1, {0, 85, 170, 255}},
      {"2 lines to 4", MakeImage(1, 2, 8, {0, 255}), 1, 4, {0, 85, 170, 255}},
      // Reducing 10 to 4: entries at 0, 2, 5, 7 with weights 4,4,2 / 2,4,4,0 / 4,4,2 / 2,4,4.
      {"10 pixels to 4", MakeImage(10, 1, 8, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 4, 1,
       {18, 42, 68, 92}},
      // The same vertically: the third and eighth lines are shared by two entries.
      {"10 lines to 4", MakeImage(1, 10, 8, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), 1, 4,
       {18, 42, 68, 92}},
      // 16-bit samples are little-endian: 0x0000 and 0xFFFF give 0x5555, 0xAAAA.
      {"16-bit 2 pixels to 4", MakeImage(2, 1, 16, {0, 0, 0xFF, 0xFF}), 4, 1,
       {0, 0, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF}},
      // A one-pixel-wide colour source keeps its three channels in every pixel.
      {"one 24-bit pixel to 3x2", MakeImage(1, 1, 24, {200, 100, 7}), 3, 2,
       {200, 100, 7, 200, 100, 7, 200, 100, 7, 200, 100, 7, 200, 100, 7, 200, 100, 7}},
      {"one-pixel column widened", MakeImage(1, 2, 24, {30, 60, 90, 0, 0, 0}), 2, 2,
       {30, 60, 90, 30, 60, 90, 0, 0, 0, 0, 0, 0}},
      // 1-bit pixels resample as 0/255 and come out set at 128 or more: light, dark to 4
      // gives 255, 170, 85, 0 -> 1100; the unused low bits are cleared.
      {"1-bit 2 pixels to 4", MakeImage(2, 1, 1, {0xBF}), 4, 1, {0xC0}},
      {"1-bit 2 lines to 4", MakeImage(1, 2, 1, {0x80, 0x00}), 1, 4, {0x80, 0x80, 0x00, 0x00}},
      // 9 pixels 111000111 to 3: averages 255, 0, 255.
      {"1-bit 9 pixels to 3", MakeImage(9, 1, 1, {0xE3, 0x80}), 3, 1, {0xA0}},
      // Equal sizes: every line unchanged (1-bit padding cleared).
      {"equal sizes", MakeImage(3, 2, 8, {1, 2, 3, 4, 5, 6}), 3, 2, {1, 2, 3, 4, 5, 6}},
      {"equal sizes 1-bit", MakeImage(3, 1, 1, {0xBF}), 3, 1, {0xA0}},
  };
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Resample(c.source, c.dw, c.dh).bytes, c.expected);
    EXPECT_EQ(zoomtest::ReferenceResample(c.source, c.dw, c.dh).bytes, c.expected);
  }
}

TEST(WqZoomGolden, EqualSizesPassEveryLineAtOnce) {
  std::mt19937 rng(3);
  const Image src = zoomtest::RandomImage(7, 5, 48, &rng);
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(7, 5, 7, 5, 48, 2), 0);
  EXPECT_FALSE(zoom.IsActive());
  for (int32_t y = 0; y < 5; ++y) {
    ASSERT_EQ(zoom.LinesReady(), 0);
    ASSERT_EQ(zoom.PushLine(src.Line(y)), 0);
    ASSERT_EQ(zoom.LinesReady(), 1);
    std::vector<uint8_t> line(src.LineBytes(), 0xA5);
    ASSERT_EQ(zoom.PullLine(line.data()), 0);
    EXPECT_EQ(line, std::vector<uint8_t>(src.Line(y), src.Line(y) + src.LineBytes()));
  }
}

TEST(WqZoomGolden, EqualWidthsMoreLinesInterpolateVertically) {
  // Lines 0 and 90 to 4 lines: 0, 30, 60, 90, with two lines ready after the second push.
  const Image src = MakeImage(2, 2, 8, {0, 0, 90, 90});
  WQ_Zoom zoom;
  ASSERT_EQ(zoom.Setup(2, 4, 2, 2, 8, 2), 0);
  EXPECT_TRUE(zoom.IsActive());
  ASSERT_EQ(zoom.PushLine(src.Line(0)), 0);
  EXPECT_EQ(zoom.LinesReady(), 0);
  ASSERT_EQ(zoom.PushLine(src.Line(1)), 0);
  EXPECT_EQ(zoom.LinesReady(), 4);
  std::vector<uint8_t> values;
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> line(2, 0xA5);
    ASSERT_EQ(zoom.PullLine(line.data()), 0);
    values.insert(values.end(), line.begin(), line.end());
  }
  EXPECT_EQ(values, (std::vector<uint8_t>{0, 0, 30, 30, 60, 60, 90, 90}));
}

// Saturated 16-bit samples over weight sums of 65536 and more: 32-bit sums would wrap.
TEST(WqZoomGolden, WideReductionsDoNotWrap) {
  struct Case {
    const char* what;
    int32_t sw, sh, dw, dh;
  } const kCases[] = {{"across", 70001, 1, 3, 1}, {"down", 1, 70001, 1, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Image src = MakeImage(c.sw, c.sh, 16, std::vector<uint8_t>(static_cast<std::size_t>(c.sw) * c.sh * 2, 0xFF));
    const Image out = Resample(src, c.dw, c.dh);
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(static_cast<std::size_t>(c.dw) * c.dh * 2, 0xFF));
  }
}

struct RandomCase {
  int32_t sw, sh, dw, dh;
};

std::string Describe(const RandomCase& c, int32_t bits) {
  return std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" +
         std::to_string(c.dh) + " at " + std::to_string(bits);
}

TEST(WqZoomReference, RandomImagesAgreeExactly) {
  const RandomCase kShapes[] = {
      // every pairing of narrower / same / wider with fewer / same / more lines
      {13, 11, 5, 4},  {13, 11, 13, 4}, {13, 11, 31, 4},
      {13, 11, 5, 11}, {13, 11, 13, 11}, {13, 11, 31, 11},
      {13, 11, 5, 29}, {13, 11, 13, 29}, {13, 11, 31, 29},
      // ones and twos on either side
      {1, 1, 1, 1}, {1, 1, 7, 9}, {2, 2, 1, 1}, {7, 9, 1, 1}, {1, 9, 3, 2}, {9, 1, 2, 3},
      {2, 2, 3, 3}, {2, 3, 2, 17}, {17, 2, 16, 2},
      // near and exact ratios
      {100, 100, 99, 101}, {100, 100, 50, 50}, {100, 100, 200, 300}, {10, 10, 4, 4},
      {37, 41, 14, 15},    {64, 48, 24, 18},   {5, 5, 6, 6},        {6, 6, 5, 5},
  };
  const int32_t kBits[] = {1, 8, 16, 24, 32, 48, 64};
  std::mt19937 rng(20240127);
  for (const RandomCase& shape : kShapes) {
    for (int32_t bits : kBits) {
      SCOPED_TRACE(Describe(shape, bits));
      const Image src = zoomtest::RandomImage(shape.sw, shape.sh, bits, &rng);
      const Image expected = zoomtest::ReferenceResample(src, shape.dw, shape.dh);
      ASSERT_EQ(Resample(src, shape.dw, shape.dh).bytes, expected.bytes);
    }
  }
}

TEST(WqZoomReference, RandomSizesAgreeExactly) {
  std::mt19937 rng(1271);
  const int32_t kBits[] = {1, 8, 16, 24, 32, 48, 64};
  for (int i = 0; i < 400; ++i) {
    RandomCase c{1 + static_cast<int32_t>(rng() % 40), 1 + static_cast<int32_t>(rng() % 40),
                 1 + static_cast<int32_t>(rng() % 60), 1 + static_cast<int32_t>(rng() % 60)};
    const int32_t bits = kBits[rng() % 7];
    SCOPED_TRACE(Describe(c, bits));
    const Image src = zoomtest::RandomImage(c.sw, c.sh, bits, &rng);
    ASSERT_EQ(Resample(src, c.dw, c.dh).bytes, zoomtest::ReferenceResample(src, c.dw, c.dh).bytes);
  }
}

// The floating-point passes (sizes past the 32-bit limits) give the same truncated
// quotients as exact integers.
TEST(WqZoomReference, WidePassesAgreeExactly) {
  const struct {
    RandomCase shape;
    int32_t bits;
  } kCases[] = {
      {{70001, 2, 5, 2}, 16},   // area across, weight sums over 65535
      {{70001, 2, 7, 1}, 8},
      {{3, 2, 65537, 2}, 16},   // interpolation across 65536 and more
      {{2, 70001, 3, 5}, 16},   // area down
      {{2, 3, 2, 65537}, 16},   // interpolation down
      {{3, 2, 65540, 3}, 48},
  };
  std::mt19937 rng(65536);
  for (const auto& c : kCases) {
    SCOPED_TRACE(Describe(c.shape, c.bits));
    const Image src = zoomtest::RandomImage(c.shape.sw, c.shape.sh, c.bits, &rng);
    ASSERT_EQ(Resample(src, c.shape.dw, c.shape.dh).bytes,
              zoomtest::ReferenceResample(src, c.shape.dw, c.shape.dh).bytes);
  }
}

}  // namespace
