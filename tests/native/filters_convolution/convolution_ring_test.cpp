/*
 * Checks the 3x3 filter that works line by line against a floating-point convolution of the whole
 * image, and pins down its call protocol. A comparison sets up a ring with a kernel, feeds it
 * image lines through a producer callback and compares the delivered lines byte for byte with the
 * reference. The reference rescales the kernel itself, so scaling, border handling and clamping
 * are covered together. Other tests drive setup, push, filter and free by hand: setup comes first,
 * a push is refused while a line waits, and a filter call is refused while none does.
 */
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/descreen.h"
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"
#include "tests/native/filters_convolution/convolution_reference.h"

namespace {

using convolution_test::ReferenceConvolve;
using convolution_test::ReferenceScale;
using convolution_test::TestImage;
using convolution_test::TestRandom;
using convolution_test::Weights;
using tanzelot::ConvolutionKernel;
using tanzelot::ConvolutionRing;
namespace rs = tanzelot::ring_status;

constexpr uint8_t kPoison = 0xA5;
// A stray write of up to 16 bytes on either side stays inside the allocation, where it can be
// detected instead of corrupting the heap.
constexpr size_t kGuard = 16;

// An output line with guard bytes on both sides, poisoned before every use.
class GuardedLine {
 public:
  // The payload sits between the two guards: a line of 12 bytes takes 44 bytes, with its data at
  // offsets 16 to 27.
  explicit GuardedLine(size_t bytes) : bytes_(bytes), storage_(bytes + 2 * kGuard, kPoison) {}
  uint8_t* data() { return storage_.data() + kGuard; }
  size_t size() const { return bytes_; }
  void Poison() { std::fill(storage_.begin(), storage_.end(), kPoison); }
  // Tests the front and the back guard in the same loop: for 12 data bytes, step i looks at
  // offsets i and 28 + i.
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (storage_[i] != kPoison || storage_[kGuard + bytes_ + i] != kPoison) return false;
    }
    return true;
  }
  // Copies the payload without the guards, so that it compares directly with a line of the
  // reference.
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(storage_.begin() + kGuard, storage_.begin() + kGuard + bytes_);
  }

 private:
  size_t bytes_;
  std::vector<uint8_t> storage_;
};

// The ring takes a depth per pixel, not a channel count: three channels become 24 bits, and any
// other count is treated as 8-bit grey.
int32_t BitsOf(const TestImage& image) { return image.channels == 3 ? 24 : 8; }

std::vector<uint8_t> LineOf(const TestImage& image, int32_t y) {
  return std::vector<uint8_t>(image.Line(y), image.Line(y) + image.LineBytes());
}

// Streams the image through a fresh ring the way a stage does (the next input line is
// produced only when the ring asks for it) and compares every line with the reference.
void ExpectStreamEqualsReference(const TestImage& image, const ConvolutionKernel& kernel) {
  ConvolutionRing ring;
  // A refused setup ends this helper at once, since ASSERT returns from the enclosing function;
  // the calling test then goes on with its next image.
  ASSERT_EQ(tanzelot::SetupRing(image.width, BitsOf(image), image.lines, &ring, kernel), rs::kOk);
  const TestImage expected = ReferenceConvolve(image, ReferenceScale(kernel));
  GuardedLine buffer(image.LineBytes());
  int32_t produced = 0;
  auto produce = [&](uint8_t* out) {
    // 99 is not zero, so PullRingLine hands it back as its status and the ASSERT in the loop
    // fails, instead of memcpy reading past the image.
    if (produced >= image.lines) return 99;  // asked for a line the image does not have
    std::memcpy(out, image.Line(produced), image.LineBytes());
    ++produced;
    return 0;
  };
  // For an image of three lines the pulls ask the producer for 2, 1 and 0 lines: a line can be
  // filtered once its successor is in, and the last push makes the last two available.
  for (int32_t y = 0; y < image.lines; ++y) {
    SCOPED_TRACE("line " + std::to_string(y));
    // Without fresh poison, bytes left over from the previous line could pass for output of this
    // one.
    buffer.Poison();
    ASSERT_EQ(tanzelot::PullRingLine(&ring, buffer.data(), buffer.size(), produce), rs::kOk);
    ASSERT_TRUE(buffer.GuardsIntact());
    ASSERT_EQ(buffer.Bytes(), LineOf(expected, y));
  }
  // One pull too many must be refused without asking the producer again, so the counter is
  // compared both before and after it.
  EXPECT_EQ(produced, image.lines);
  EXPECT_EQ(tanzelot::PullRingLine(&ring, buffer.data(), buffer.size(), produce), rs::kWrongState);
  EXPECT_EQ(produced, image.lines);
}

struct NamedKernel {
  // A bare pointer is enough because the names given here are string literals, which outlive the
  // vector.
  const char* name;
  ConvolutionKernel kernel;
};

std::vector<NamedKernel> DesignKernels() {
  std::vector<NamedKernel> kernels;
  for (const auto& row : tanzelot::SharpnessKernelTable) {
    ConvolutionKernel k{};
    std::memcpy(k.weights, row.weights, sizeof(k.weights));
    k.divisor = row.divisor;
    kernels.push_back({"sharpness", k});
  }
  kernels.push_back({"descreen blur", tanzelot::kDescreenBlurKernel});
  kernels.push_back({"descreen sharpen", tanzelot::kDescreenSharpenKernel});
  // Unscaled weights, negative outer weights, and borders whose weights sum to <= 0.
  kernels.push_back({"divisor 256", {{10, 20, 10, 20, 100, 20, 10, 20, 10}, 256}});
  // Interior sums are 0, and a border has no positive weight sum to divide by.
  kernels.push_back({"zero", {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 256}});
  kernels.push_back({"negative centre", {{0, 0, 0, 0, -256, 0, 0, 0, 0}, 256}});
  // Scaling gives 100 x 256 / 1 = 25600 for each outer weight and 256 - 8 x 25600 = -204544 for
  // the centre. An edge pixel with five neighbours then has 128000 - 204544 = -76544, so its
  // sample is kept.
  kernels.push_back({"heavy outer", {{100, 100, 100, 100, 0, 100, 100, 100, 100}, 1}});
  // 1 x 256 / -7 is -36.57 and becomes -36; rounding down would give -37, so this kernel tells the
  // two apart.
  kernels.push_back({"negative divisor", {{1, 2, 3, 4, 5, 6, 7, 8, 9}, -7}});
  return kernels;
}

// The ranges keep each drawn kernel acceptable to SetupRing. At worst an outer weight scales to
// 300 x 256 = 76800, eight of them make 614400 and the centre 614656, so the magnitudes add up to
// 1229056, well under the 8388608 accepted in LargestAcceptedKernelStaysExact. Divisor 0, which
// setup refuses, cannot come up.
ConvolutionKernel RandomKernel(TestRandom& random) {
  ConvolutionKernel k{};
  // One kernel in four gets weights up to 300 in magnitude, which makes clamping frequent; the
  // others stay within 12.
  const int32_t span = random.Between(0, 3) == 0 ? 300 : 12;
  for (int32_t& w : k.weights) w = random.Between(-span, span);
  // Of the five equally likely picks, one uses the weights as given, one a negative divisor and
  // three a positive divisor up to 40.
  const int32_t pick = random.Between(0, 4);
  k.divisor = pick == 0 ? 256 : pick == 1 ? random.Between(-9, -1) : random.Between(1, 40);
  return k;
}

TEST(ConvolutionRing, StreamedEqualsWholeImageForEveryDesignKernel) {
  TestRandom random(1);
  for (const NamedKernel& named : DesignKernels()) {
    SCOPED_TRACE(named.name);
    for (int round = 0; round < 12; ++round) {
      // Grey and colour alternate, so each kernel meets six images of either kind. Widths and line
      // counts start at 1, which mixes images too small to be filtered with ones that have an
      // interior.
      const int32_t channels = round % 2 == 0 ? 1 : 3;
      const TestImage image = convolution_test::RandomImage(
          random, random.Between(1, 29), random.Between(1, 17), channels);
      SCOPED_TRACE(std::to_string(image.width) + "x" + std::to_string(image.lines) + "x" +
                   std::to_string(channels));
      ExpectStreamEqualsReference(image, named.kernel);
    }
  }
}

TEST(ConvolutionRing, StreamedEqualsWholeImageForRandomKernels) {
  // One generator runs through the whole test, so adding or removing a draw shifts the kernels and
  // images that follow.
  TestRandom random(2);
  for (int round = 0; round < 200; ++round) {
    const ConvolutionKernel kernel = RandomKernel(random);
    const int32_t channels = random.Between(0, 1) == 0 ? 1 : 3;
    const TestImage image = convolution_test::RandomImage(random, random.Between(1, 24),
                                                          random.Between(1, 12), channels);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectStreamEqualsReference(image, kernel);
  }
}

// For weight 1 and divisor 9, 256 / 9 is cut to 28 and the centre becomes 256 - 8 x 28 = 32. With
// divisor -10, 3 x 256 / -10 = -76.8 becomes -76; the opposite weight gives 76, the two cancel and
// the centre is left with 256.
TEST(ConvolutionRing, ScalesKernelsToSumOf256) {
  struct Case {
    const char* name;
    ConvolutionKernel kernel;
    Weights scaled;
  } const kCases[] = {
      {"descreen blur", tanzelot::kDescreenBlurKernel, {28, 28, 28, 28, 32, 28, 28, 28, 28}},
      {"descreen sharpen", tanzelot::kDescreenSharpenKernel, {0, -42, 0, -42, 424, -42, 0, -42, 0}},
      // the given centre is replaced by the rest of 256
      {"centre ignored", {{1, 1, 1, 1, 1000, 1, 1, 1, 1}, 9}, {28, 28, 28, 28, 32, 28, 28, 28, 28}},
      {"divisor 256 kept", {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 256}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"negative divisor", {{3, 0, 0, 0, 0, 0, 0, 0, -3}, -10}, {-76, 0, 0, 0, 256, 0, 0, 0, 76}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvolutionRing ring;
    ASSERT_EQ(tanzelot::SetupRing(5, 8, 5, &ring, c.kernel), rs::kOk);
    Weights got{};
    std::memcpy(got.data(), ring.kernel, sizeof(ring.kernel));
    EXPECT_EQ(got, c.scaled);
    // The reference does its own scaling and is held to the same table; otherwise a mistake common
    // to both sides would go unnoticed in the streamed comparisons.
    EXPECT_EQ(ReferenceScale(c.kernel), c.scaled);
  }
}

// A 3x3 grey image through the level 1 kernel (0 -32 0 / -32 384 -32 / 0 -32 0), worked
// by hand: the centre is interior (e >> 8), every other pixel renormalises by the weights
// of the neighbours it has.
TEST(ConvolutionRing, WorkedExampleOfBorderRenormalisation) {
  // Corner 10: 384 x 10 - 32 x (20 + 40) = 1920, divided by 384 - 64 = 320, gives 6. Edge 20: 7680
  // - 32 x (10 + 30 + 50) = 4800, divided by 384 - 96 = 288, gives 16.67, cut to 16. Centre 50:
  // 19200 - 32 x 200 = 12800, and 12800 >> 8 = 50.
  const uint8_t input[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  const uint8_t expected[9] = {6, 16, 28, 38, 50, 61, 72, 83, 94};
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupRing(3, 8, 3, &ring, {{0, -1, 0, -1, 12, -1, 0, -1, 0}, 8}), rs::kOk);
  uint8_t out[9];
  std::memset(out, kPoison, sizeof(out));
  ASSERT_EQ(tanzelot::PushRingLine(input, 3, &ring), rs::kOk);
  ASSERT_EQ(tanzelot::PushRingLine(input + 3, 3, &ring), rs::kOk);
  // Two lines suffice for the first output line. It has to be taken before the third push, which
  // is refused while a line waits and then readies the last two lines together.
  ASSERT_EQ(tanzelot::FilterRingLine(out, 3, &ring), rs::kOk);
  ASSERT_EQ(tanzelot::PushRingLine(input + 6, 3, &ring), rs::kOk);
  ASSERT_EQ(tanzelot::FilterRingLine(out + 3, 3, &ring), rs::kOk);
  ASSERT_EQ(tanzelot::FilterRingLine(out + 6, 3, &ring), rs::kOk);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << "pixel " << i;
}

// Level 3 (0 -96 0 / -96 640 -96 / 0 -96 0): sums beyond the byte range clamp.
TEST(ConvolutionRing, Level3ClampsBothWays) {
  // In case order: 640 x 255 >> 8 = 637 clamps to 255. -96 x 255 = -24480 clamps to 0. The corner
  // divides -24480 by 640 - 2 x 96 = 448, about -54, and clamps to 0. The lit edge pixel divides
  // 163200 by 640 - 3 x 96 = 352, about 463, and clamps to 255.
  struct Case {
    const char* name;
    int32_t width, lines;
    int32_t lightX, lightY;  // the one 255 pixel in a black image
    int32_t probeX, probeY;
    uint8_t expected;
  } const kCases[] = {
      {"interior 255 among 0 stays 255", 5, 5, 2, 2, 2, 2, 255},
      {"interior 0 beside 255 stays 0", 5, 5, 2, 2, 2, 1, 0},
      {"border 0 beside 255 clamps a negative quotient to 0", 3, 3, 1, 0, 0, 0, 0},
      {"border 255 clamps a quotient above 255", 3, 3, 1, 0, 1, 0, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestImage image = convolution_test::UniformImage(c.width, c.lines, 1, 0);
    image.bytes[static_cast<size_t>(c.lightY * c.width + c.lightX)] = 255;
    const ConvolutionKernel level3{{0, -3, 0, -3, 20, -3, 0, -3, 0}, 8};
    ConvolutionRing ring;
    ASSERT_EQ(tanzelot::SetupRing(c.width, 8, c.lines, &ring, level3), rs::kOk);
    std::vector<uint8_t> out(static_cast<size_t>(c.width * c.lines), kPoison);
    int32_t next = 0, filtered = 0;
    while (filtered < c.lines) {
      // A push is made just when no line is ready, because it would be refused otherwise. The last
      // push readies the lines still due, so next does not run past the image.
      if (ring.ready == 0) {
        ASSERT_EQ(tanzelot::PushRingLine(image.Line(next++), image.LineBytes(), &ring), rs::kOk);
        continue;
      }
      ASSERT_EQ(tanzelot::FilterRingLine(&out[static_cast<size_t>(filtered++ * c.width)],
                                         image.LineBytes(), &ring),
                rs::kOk);
    }
    EXPECT_EQ(out[static_cast<size_t>(c.probeY * c.width + c.probeX)], c.expected);
  }
}

// The blur weights add up to 256, so an interior value v gives 256v >> 8 = v. At a corner the
// weights present are 32 + 3 x 28 = 116, and 116v / 116 is again v, so even 254 and 255 must come
// out exact.
TEST(ConvolutionRing, BlurKeepsUniformImages) {
  for (int32_t channels : {1, 3}) {
    for (uint8_t value : {uint8_t{0}, uint8_t{1}, uint8_t{128}, uint8_t{254}, uint8_t{255}}) {
      const TestImage image = convolution_test::UniformImage(7, 6, channels, value);
      SCOPED_TRACE(std::to_string(channels) + " channels, value " + std::to_string(value));
      ExpectStreamEqualsReference(image, tanzelot::kDescreenBlurKernel);
      // and independently of the reference: every byte unchanged
      EXPECT_EQ(ReferenceConvolve(image, ReferenceScale(tanzelot::kDescreenBlurKernel)).bytes,
                image.bytes);
    }
  }
}

// With fewer than three pixels or lines, no pixel has all eight neighbours, and the ring hands the
// lines on unchanged instead of renormalising. The strong level 3 kernel would visibly alter
// random samples if it were applied.
TEST(ConvolutionRing, NarrowOrShortImagesPassThrough) {
  struct Case {
    int32_t width, lines, channels;
  } const kCases[] = {{1, 9, 1}, {2, 9, 3}, {9, 1, 1}, {9, 2, 3}, {2, 2, 1}, {1, 1, 3}};
  TestRandom random(3);
  const ConvolutionKernel level3{{0, -3, 0, -3, 20, -3, 0, -3, 0}, 8};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.lines));
    const TestImage image = convolution_test::RandomImage(random, c.width, c.lines, c.channels);
    ConvolutionRing ring;
    ASSERT_EQ(tanzelot::SetupRing(c.width, BitsOf(image), c.lines, &ring, level3), rs::kOk);
    GuardedLine out(image.LineBytes());
    int32_t pushed = 0;
    for (int32_t y = 0; y < c.lines; ++y) {
      out.Poison();
      ASSERT_EQ(tanzelot::PullRingLine(&ring, out.data(), out.size(),
                                       [&](uint8_t* line) {
                                         std::memcpy(line, image.Line(pushed++), image.LineBytes());
                                         return 0;
                                       }),
                rs::kOk);
      EXPECT_TRUE(out.GuardsIntact());
      EXPECT_EQ(out.Bytes(), LineOf(image, y));
    }
  }
}

// A border whose existing weights add up to nothing or less has no scale to divide by:
// its samples are kept.
TEST(ConvolutionRing, BorderWithoutPositiveWeightKeepsItsSample) {
  // In the third kernel a corner has three neighbours, 3 x 25600 - 204544 = -127744, so its sample
  // is kept, while the full set of weights still adds up to 256. Interior results are therefore
  // checked for the first two kernels alone, where no sum can exceed 0.
  struct Case {
    ConvolutionKernel kernel;
    bool interiorZero;  // every interior sum is <= 0
  } const kCases[] = {
      {{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 256}, true},
      {{{0, 0, 0, 0, -256, 0, 0, 0, 0}, 256}, true},
      {{{100, 100, 100, 100, 0, 100, 100, 100, 100}, 1}, false},  // centre -204544 after scaling
  };
  TestRandom random(4);
  for (const Case& testCase : kCases) {
    const ConvolutionKernel& kernel = testCase.kernel;
    const TestImage image = convolution_test::RandomImage(random, 6, 5, 3);
    ConvolutionRing ring;
    ASSERT_EQ(tanzelot::SetupRing(6, 24, 5, &ring, kernel), rs::kOk);
    std::vector<std::vector<uint8_t>> out;
    int32_t pushed = 0;
    for (int32_t y = 0; y < 5; ++y) {
      std::vector<uint8_t> line(image.LineBytes(), kPoison);
      ASSERT_EQ(tanzelot::PullRingLine(&ring, line.data(), line.size(),
                                       [&](uint8_t* in) {
                                         std::memcpy(in, image.Line(pushed++), image.LineBytes());
                                         return 0;
                                       }),
                rs::kOk);
      out.push_back(line);
    }
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 6; ++x) {
        const bool border = y == 0 || y == 4 || x == 0 || x == 5;
        for (int32_t c = 0; c < 3; ++c) {
          const uint8_t got = out[static_cast<size_t>(y)][static_cast<size_t>(x * 3 + c)];
          if (border) {
            EXPECT_EQ(got, image.At(x, y, c)) << x << "," << y;
          } else if (testCase.interiorZero) {
            EXPECT_EQ(got, 0) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(ConvolutionRing, RefusedSetupsLeaveTheRingEmpty) {
  const ConvolutionKernel blur = tanzelot::kDescreenBlurKernel;
  // Some limits in numbers: 0x40000000 pixels of 3 bytes make 3221225472, above the int32 maximum
  // 2147483647. The weights 4194304 + 1 + 4194304 exceed the accepted magnitude sum by one. 40000
  // is small as given, but divisor 1 scales it to 10240000.
  struct Case {
    const char* name;
    int32_t width, bits, lines;
    ConvolutionKernel kernel;
    int expected;
  } const kCases[] = {
      // geometry
      {"width 0", 0, 8, 5, blur, rs::kBadArgument},
      {"width negative", -4, 24, 5, blur, rs::kBadArgument},
      {"lines 0", 5, 8, 0, blur, rs::kBadArgument},
      {"lines negative", 5, 8, -1, blur, rs::kBadArgument},
      {"line longer than an int32 counts", 0x40000000, 24, 3, blur, rs::kBadArgument},
      // depths
      {"1 bit", 5, 1, 5, blur, rs::kBadArgument},
      {"16 bits", 5, 16, 5, blur, rs::kBadArgument},
      {"48 bits", 5, 48, 5, blur, rs::kBadArgument},
      // kernels
      {"divisor 0", 5, 8, 5, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0}, rs::kBadArgument},
      {"weights beyond 32-bit sums", 5, 8, 5, {{1 << 22, 1, 0, 0, 0, 0, 0, 0, 1 << 22}, 256},
       rs::kBadArgument},
      {"scaled weights beyond 32-bit sums", 5, 8, 5, {{40000, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
       rs::kBadArgument},
      {"extreme values", 5, 8, 5, {{INT32_MIN, INT32_MAX, 0, 0, 0, 0, 0, 0, 0}, -1},
       rs::kBadArgument},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvolutionRing ring;
    // The ring starts with rows so that the refusal has something to drop: an earlier setup must
    // not stay usable after a failed one.
    ASSERT_EQ(tanzelot::SetupRing(4, 24, 4, &ring, blur), rs::kOk);  // rows to be released
    EXPECT_EQ(tanzelot::SetupRing(c.width, c.bits, c.lines, &ring, c.kernel), c.expected);
    EXPECT_FALSE(ring.HasRows());
    EXPECT_EQ(ring.rows[1], nullptr);
    EXPECT_EQ(ring.rows[2], nullptr);
    const uint8_t line[64] = {};
    EXPECT_EQ(tanzelot::PushRingLine(line, sizeof(line), &ring), rs::kWrongState);
  }
  EXPECT_EQ(tanzelot::SetupRing(4, 8, 4, nullptr, blur), rs::kBadArgument);
}

// The two magnitudes add up to 2 x 4194304 = 8388608, and 8388608 x 255 = 2139095040 is still
// below 2147483647. One more unit of weight is refused at setup.
TEST(ConvolutionRing, LargestAcceptedKernelStaysExact) {
  // Sum of magnitudes exactly at the bound: the extreme sums still fit 32 bits.
  const ConvolutionKernel kernel{{1 << 22, 0, 0, 0, -(1 << 22), 0, 0, 0, 0}, 256};
  TestRandom random(5);
  ExpectStreamEqualsReference(convolution_test::RandomImage(random, 9, 7, 3), kernel);
}

// Weights at the ends of the 16-bit range and just past them, on lines long enough for
// the eight-bytes-at-a-time pass and with every length of tail after it.
TEST(ConvolutionRing, WeightsAroundSixteenBitsOnLongLines) {
  // Divisor 256 leaves the first three kernels unscaled, so 32767 and -32768 reach the filter as
  // written, and 32768 is the first value that no longer fits a signed 16-bit number. The last two
  // scale to small weights, for instance -1 x 256 / 4 = -64.
  const ConvolutionKernel kernels[] = {
      {{32767, -32768, 0, 0, 256, 0, 0, 32767, -32767}, 256},
      {{-32768, -32768, -32768, -32768, 32767, -32768, -32768, -32768, -32768}, 256},
      {{0, 32768, 0, 0, -32512, 0, 0, 0, 0}, 256},
      {{0, -1, 0, -1, 8, -1, 0, -1, 0}, 4},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},
  };
  TestRandom random(11);
  for (const ConvolutionKernel& kernel : kernels) {
    // Lines are 3 to 40 bytes long in grey and 9 to 120 in colour, which covers each remainder
    // modulo eight. Width 3 with 4 lines already gives pixels that have all eight neighbours.
    for (int32_t width = 3; width <= 40; ++width) {
      for (int32_t channels : {1, 3}) {
        SCOPED_TRACE("weight " + std::to_string(kernel.weights[0]) + " width " + std::to_string(width) +
                     " channels " + std::to_string(channels));
        ExpectStreamEqualsReference(convolution_test::RandomImage(random, width, 4, channels), kernel);
      }
    }
  }
}

// Expected values are written by position as pushed, ready, filtered, so the field order must not
// change.
struct RingCounters {
  int32_t pushed, ready, filtered;
  bool operator==(const RingCounters& o) const {
    return pushed == o.pushed && ready == o.ready && filtered == o.filtered;
  }
};

RingCounters CountersOf(const ConvolutionRing& ring) { return {ring.pushed, ring.ready, ring.filtered}; }

TEST(ConvolutionRing, StreamStatesAndRefusals) {
  const uint8_t line[4] = {1, 2, 3, 4};
  uint8_t out[4];
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupRing(4, 8, 3, &ring, tanzelot::kDescreenBlurKernel), rs::kOk);
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kWrongState);  // nothing ready
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kOk);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((CountersOf(ring)), (RingCounters{1, 0, 0}));
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kWrongState);
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kOk);
  EXPECT_EQ((CountersOf(ring)), (RingCounters{2, 1, 0}));
  // a line waits: a further push is refused and changes nothing
  const std::vector<uint8_t> rowBefore(ring.rows[2].get(), ring.rows[2].get() + 4);
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kWrongState);
  EXPECT_EQ((CountersOf(ring)), (RingCounters{2, 1, 0}));
  EXPECT_EQ(std::vector<uint8_t>(ring.rows[2].get(), ring.rows[2].get() + 4), rowBefore);
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kOk);
  EXPECT_EQ((CountersOf(ring)), (RingCounters{2, 0, 1}));
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kOk);  // the last line
  EXPECT_EQ((CountersOf(ring)), (RingCounters{3, 2, 1}));
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kWrongState);  // full
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kOk);
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kOk);
  EXPECT_EQ((CountersOf(ring)), (RingCounters{3, 0, 3}));
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kWrongState);  // all delivered
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kWrongState);
  EXPECT_EQ((CountersOf(ring)), (RingCounters{3, 0, 3}));
}

TEST(ConvolutionRing, SingleLineImageDeliversOneLine) {
  const uint8_t line[3] = {7, 8, 9};
  uint8_t out[3] = {kPoison, kPoison, kPoison};
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupRing(1, 24, 1, &ring, tanzelot::kDescreenSharpenKernel), rs::kOk);
  ASSERT_EQ(tanzelot::PushRingLine(line, 3, &ring), rs::kOk);
  // The push of the last line counts two lines as ready even when it is also the first. Ready
  // alone therefore does not bound the output; the second filter call is refused all the same.
  EXPECT_EQ(ring.ready, 2);
  ASSERT_EQ(tanzelot::FilterRingLine(out, 3, &ring), rs::kOk);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(line, line + 3));
  EXPECT_EQ(tanzelot::FilterRingLine(out, 3, &ring), rs::kWrongState);
}

TEST(ConvolutionRing, ShortOrMissingBuffersAreRefused) {
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupRing(5, 24, 3, &ring, tanzelot::kDescreenBlurKernel), rs::kOk);
  // 5 pixels of 24 bits take 15 bytes, so a size of 14 is one byte short.
  std::vector<uint8_t> line(15, 9);
  EXPECT_EQ(tanzelot::PushRingLine(line.data(), 14, &ring), rs::kBadArgument);
  EXPECT_EQ(tanzelot::PushRingLine(nullptr, 15, &ring), rs::kBadArgument);
  EXPECT_EQ(tanzelot::PushRingLine(line.data(), 15, nullptr), rs::kBadArgument);
  EXPECT_EQ(ring.pushed, 0);
  ASSERT_EQ(tanzelot::PushRingLine(line.data(), 15, &ring), rs::kOk);
  ASSERT_EQ(tanzelot::PushRingLine(line.data(), 15, &ring), rs::kOk);
  // A line is ready here, so the refusal comes from the arguments and not from the ring's state.
  // The waiting line must survive it, as the counters show.
  EXPECT_EQ(tanzelot::FilterRingLine(line.data(), 14, &ring), rs::kBadArgument);
  EXPECT_EQ(tanzelot::FilterRingLine(nullptr, 15, &ring), rs::kBadArgument);
  EXPECT_EQ(ring.filtered, 0);
  EXPECT_EQ(ring.ready, 1);
}

TEST(ConvolutionRing, FreedRingRefusesWork) {
  ConvolutionRing ring;
  tanzelot::FreeRing(&ring);  // empty: harmless
  ASSERT_EQ(tanzelot::SetupRing(4, 8, 4, &ring, tanzelot::kDescreenBlurKernel), rs::kOk);
  const uint8_t line[4] = {};
  ASSERT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kOk);
  // Freeing in mid-stream, with one line pushed, drops the rows and leaves later calls a status to
  // return. Freeing again, or passing null, is accepted.
  tanzelot::FreeRing(&ring);
  EXPECT_FALSE(ring.HasRows());
  uint8_t out[4];
  EXPECT_EQ(tanzelot::PushRingLine(line, 4, &ring), rs::kWrongState);
  EXPECT_EQ(tanzelot::FilterRingLine(out, 4, &ring), rs::kWrongState);
  tanzelot::FreeRing(&ring);
  tanzelot::FreeRing(nullptr);
}

TEST(ConvolutionRing, PullPassesTheProducersFailureOn) {
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupRing(4, 8, 4, &ring, tanzelot::kDescreenBlurKernel), rs::kOk);
  uint8_t buffer[4] = {};
  // The producer's 11 comes back as it is, not mapped to a ring status, and the failed line is not
  // counted.
  EXPECT_EQ(tanzelot::PullRingLine(&ring, buffer, 4, [](uint8_t*) { return 11; }), 11);
  EXPECT_EQ(ring.pushed, 0);
  int calls = 0;
  // The first output line needs two input lines. The first call succeeds and its line stays in the
  // ring; the second fails with 50, so pushed stops at 1.
  EXPECT_EQ(tanzelot::PullRingLine(&ring, buffer, 4,
                                   [&](uint8_t*) { return ++calls == 2 ? 50 : 0; }),
            50);
  EXPECT_EQ(ring.pushed, 1);
}

}  // namespace
