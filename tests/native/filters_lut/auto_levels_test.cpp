#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/filters/lut/auto_levels.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace {

using namespace tanzelot;

AutoLevelsRecord Record(int32_t width, int32_t bytesPerLine, int32_t height, int32_t bits) {
  AutoLevelsRecord r;
  r.width = width;
  r.bytesPerLine = bytesPerLine;
  r.height = height;
  r.lines = height;
  r.compute = 1;
  r.bits = bits;
  // poison: outputs never written cannot pass
  r.black = -7;
  r.gamma = -7.0;
  r.white = -7;
  return r;
}

// An 8-bit image of width 100 and one line, from (value, count) runs.
std::vector<uint8_t> GreyLine(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<uint8_t> line;
  for (const auto& [value, count] : runs) line.insert(line.end(), count, static_cast<uint8_t>(value));
  return line;
}

// Auto levels on an all-white 24-bit image: the peak at 255 moves to bin 128; black
// 128, mid 129, white 130; gamma 1 - log2(129 / 128).
TEST(AutoLevels, AllWhiteColourImage) {
  const int width = 20;
  const int height = 7;
  const int stride = 64;  // padded beyond 3 x width
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 255);
  LevelsHistogram histogram;
  AutoLevelsRecord r = Record(width, stride, height, 24);
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, pixels.data()), lut_status::kOk);
  EXPECT_EQ(r.black, 128);
  EXPECT_EQ(r.white, 130);
  EXPECT_DOUBLE_EQ(r.gamma, 1.0 - std::log2(129.0 / 128.0));
  EXPECT_EQ(histogram.counts[128], static_cast<uint32_t>(width * height));
  EXPECT_EQ(histogram.counts[255], 0u);
}

struct GreyCase {
  const char* name;
  std::vector<uint8_t> line;  // width = its length, one line
  int32_t black;
  int32_t white;
  int32_t mid;  // gamma = 1 - log2(mid / 128)
};

// Each case walks one branch of the corrections; 100 pixels, so t1 = 1, t50 = 50,
// t99 = 99.
TEST(AutoLevels, GreyImagesThroughTheCorrections) {
  std::vector<uint8_t> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<uint8_t>(i);
  const GreyCase kCases[] = {
      // peak at bin 0 moves to bin 5; mid 50 < 64 with white 99 < 192: mid 128
      {"ramp 0..99", ramp, 1, 99, 128},
      // mid 250 > 245 with a dark black: white 245, mid (245 - 20) / 2
      {"bright with one dark pixel", GreyLine({{20, 1}, {250, 99}}), 20, 245, 112},
      // mid 7 < 10 with a bright white: black 10, mid (240 - 10) / 2
      {"dark with a bright tail", GreyLine({{6, 60}, {240, 40}}), 10, 240, 115},
      // mid 201 > 192 with black 200 > 64: mid 128
      {"uniform 200", GreyLine({{200, 100}}), 200, 202, 128},
      // no correction; mid 71 is clamped to 96
      {"uniform 70", GreyLine({{70, 100}}), 70, 72, 96},
      // black 250 is limited to 247
      {"uniform 250", GreyLine({{250, 100}}), 247, 252, 128},
      // mid clamped to 160: black 30, mid 170 (no correction applies)
      {"mid 170", GreyLine({{30, 40}, {170, 30}, {180, 30}}), 30, 180, 160},
  };
  for (const GreyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LevelsHistogram histogram;
    const int32_t width = static_cast<int32_t>(c.line.size());
    AutoLevelsRecord r = Record(width, width, 1, 8);
    ASSERT_EQ(ComputeAutoLevels(&histogram, &r, c.line.data()), lut_status::kOk);
    EXPECT_EQ(r.black, c.black);
    EXPECT_EQ(r.white, c.white);
    EXPECT_NEAR(r.gamma, 1.0 - std::log2(c.mid / 128.0), 1e-12);
  }
}

// A one-pixel image: every threshold is 0, each phase still takes one bin, and the
// white point is raised to 8.
TEST(AutoLevels, TinyImageKeepsTheLimits) {
  const uint8_t pixel = 128;
  LevelsHistogram histogram;
  AutoLevelsRecord r = Record(1, 1, 1, 8);
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, &pixel), lut_status::kOk);
  EXPECT_EQ(r.black, 0);
  EXPECT_EQ(r.white, 8);
  EXPECT_DOUBLE_EQ(r.gamma, 1.0);
}

// Fewer lines than the height: the 99 % mark is never reached and summing stops at
// the last bin.
TEST(AutoLevels, SummingStopsAtTheLastBin) {
  const std::vector<uint8_t> line(100, 100);
  LevelsHistogram histogram;
  AutoLevelsRecord r = Record(100, 100, 2, 8);
  r.lines = 1;
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, line.data()), lut_status::kOk);
  EXPECT_EQ(r.black, 100);
  EXPECT_EQ(r.white, 255);
}

// 24-bit pixels are 3 bytes whatever the stride; the padding is never counted.
TEST(AutoLevels, ColourPixelsAreThreeBytes) {
  const int width = 2;
  const int stride = 8;  // stride / width would make 4-byte pixels
  const int height = 2;
  const uint8_t pixels[] = {
      10, 20, 30, 40, 50, 60, 0xEE, 0xEE,  // grey (30 + 120 + 30) / 10 = 18, 48
      0, 0, 0, 255, 255, 255, 0xEE, 0xEE,  // 0, 255
  };
  LevelsHistogram histogram;
  AutoLevelsRecord r = Record(width, stride, height, 24);
  r.compute = 0;
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, pixels), lut_status::kOk);
  EXPECT_EQ(r.black, -7);  // not computed
  uint32_t total = 0;
  for (uint32_t c : histogram.counts) total += c;
  EXPECT_EQ(total, 4u);
  EXPECT_EQ(histogram.counts[18], 1u);
  EXPECT_EQ(histogram.counts[48], 1u);
  EXPECT_EQ(histogram.counts[0], 1u);
  EXPECT_EQ(histogram.counts[255], 1u);
}

// Lines add up across calls until the histogram is cleared.
TEST(AutoLevels, AccumulatesUntilCleared) {
  const std::vector<uint8_t> dark(50, 40);
  const std::vector<uint8_t> light(50, 180);
  LevelsHistogram histogram;
  AutoLevelsRecord r = Record(50, 50, 2, 8);
  r.lines = 1;
  r.compute = 0;
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, dark.data()), lut_status::kOk);
  r.compute = 1;
  ASSERT_EQ(ComputeAutoLevels(&histogram, &r, light.data()), lut_status::kOk);
  EXPECT_EQ(r.black, 40);
  EXPECT_EQ(r.white, 180);
  ClearLevelsHistogram(&histogram);
  for (uint32_t c : histogram.counts) ASSERT_EQ(c, 0u);
}

TEST(AutoLevels, RefusesWhatItCannotRead) {
  const std::vector<uint8_t> pixels(4096, 100);
  struct Case {
    const char* name;
    AutoLevelsRecord record;
    const uint8_t* pixels;
    int32_t status;
  } const kCases[] = {
      {"16 bits", Record(10, 40, 2, 16), pixels.data(), lut_status::kOutOfRange},
      {"48 bits", Record(10, 60, 2, 48), pixels.data(), lut_status::kOutOfRange},
      {"width 0", Record(0, 30, 2, 24), pixels.data(), lut_status::kOutOfRange},
      {"height 0", Record(10, 30, 0, 24), pixels.data(), lut_status::kOutOfRange},
      {"negative width", Record(-3, 30, 2, 8), pixels.data(), lut_status::kOutOfRange},
      {"stride short of 3 bytes a pixel", Record(10, 29, 2, 24), pixels.data(),
       lut_status::kOutOfRange},
      {"stride short of the grey width", Record(10, 9, 2, 8), pixels.data(),
       lut_status::kOutOfRange},
      {"more lines than the height",
       [] {
         AutoLevelsRecord r = Record(10, 30, 2, 24);
         r.lines = 3;
         return r;
       }(),
       pixels.data(), lut_status::kOutOfRange},
      {"no pixels", Record(10, 30, 2, 24), nullptr, lut_status::kBadArgument},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LevelsHistogram histogram;
    AutoLevelsRecord r = c.record;
    EXPECT_EQ(ComputeAutoLevels(&histogram, &r, c.pixels), c.status);
    EXPECT_EQ(r.black, -7);
    EXPECT_EQ(r.white, -7);
    for (uint32_t count : histogram.counts) ASSERT_EQ(count, 0u);
  }
  AutoLevelsRecord r = Record(10, 30, 2, 24);
  EXPECT_EQ(ComputeAutoLevels(nullptr, &r, pixels.data()), lut_status::kBadArgument);
  LevelsHistogram histogram;
  EXPECT_EQ(ComputeAutoLevels(&histogram, nullptr, pixels.data()), lut_status::kBadArgument);
}

// Each caller owns its histogram: two threads computing at once get what each gets
// alone.
TEST(AutoLevels, HistogramsOfConcurrentCallersAreIndependent) {
  const int width = 300;
  const int height = 200;
  std::vector<uint8_t> dark(static_cast<size_t>(width) * 3 * height);
  std::vector<uint8_t> light(dark.size());
  for (size_t i = 0; i < dark.size(); ++i) {
    dark[i] = static_cast<uint8_t>((i * 7) % 90);
    light[i] = static_cast<uint8_t>(150 + (i * 13) % 100);
  }
  auto run = [&](const std::vector<uint8_t>& image) {
    LevelsHistogram histogram;
    AutoLevelsRecord r = Record(width, width * 3, height, 24);
    EXPECT_EQ(ComputeAutoLevels(&histogram, &r, image.data()), lut_status::kOk);
    return r;
  };
  const AutoLevelsRecord darkAlone = run(dark);
  const AutoLevelsRecord lightAlone = run(light);
  ASSERT_NE(darkAlone.black, lightAlone.black);
  for (int round = 0; round < 20; ++round) {
    AutoLevelsRecord a{};
    AutoLevelsRecord b{};
    std::thread first([&] { a = run(dark); });
    std::thread second([&] { b = run(light); });
    first.join();
    second.join();
    ASSERT_EQ(a.black, darkAlone.black);
    ASSERT_EQ(a.white, darkAlone.white);
    ASSERT_EQ(a.gamma, darkAlone.gamma);
    ASSERT_EQ(b.black, lightAlone.black);
    ASSERT_EQ(b.white, lightAlone.white);
    ASSERT_EQ(b.gamma, lightAlone.gamma);
  }
}

}  // namespace
