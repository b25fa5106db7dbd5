/*
 * Checks the sharpness level front end of the convolution ring: a level selects a kernel, setup
 * validates the page parameters, and thin wrappers push and filter lines with a reduced set of
 * status codes. Two local helpers do the image work, one running a whole page through a ring and
 * the other computing the same page with the reference. The remaining tests use them, or the ring
 * directly, to show that rings in use at the same time, interleaved or on separate threads, share
 * no state.
 */
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/native/filters_convolution/convolution_reference.h"

namespace {

using convolution_test::TestImage;
using convolution_test::TestRandom;
using convolution_test::Weights;
using tanzelot::ConvolutionRing;
using tanzelot::SharpnessParameters;
namespace rs = tanzelot::ring_status;

// The centre balances the four direct neighbours to 256: level -1 has 256 - 4 x 32 = 128, level 3
// has 256 + 4 x 96 = 640. Negative levels soften, positive ones sharpen.
TEST(Sharpness, EachLevelSetsUpItsScaledKernel) {
  struct Case {
    int32_t level;
    Weights scaled;
  } const kCases[] = {
      {-2, {28, 28, 28, 28, 32, 28, 28, 28, 28}},
      {-1, {0, 32, 0, 32, 128, 32, 0, 32, 0}},
      {1, {0, -32, 0, -32, 384, -32, 0, -32, 0}},
      {2, {0, -64, 0, -64, 512, -64, 0, -64, 0}},
      {3, {0, -96, 0, -96, 640, -96, 0, -96, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ConvolutionRing ring;
    ASSERT_EQ(tanzelot::SetupSharpness({c.level, 24, 10, 7, 30}, &ring), rs::kOk);
    Weights got{};
    std::memcpy(got.data(), ring.kernel, sizeof(ring.kernel));
    EXPECT_EQ(got, c.scaled);
    EXPECT_EQ(ring.width, 10);
    EXPECT_EQ(ring.bits, 24);
    EXPECT_EQ(ring.lines, 7);
    EXPECT_EQ(ring.bytesPerLine, 30);
    EXPECT_TRUE(ring.HasRows());
  }
}

// The two codes show where a request was turned down. Setup itself answers kWrongState for a
// missing level or unusable geometry, including width 2, which a bare ring would accept and pass
// through. Negative lines and a line of 0x40000000 x 3 bytes get past those checks and are refused
// by the ring, hence kBadArgument.
TEST(Sharpness, RefusedParameters) {
  struct Case {
    const char* name;
    SharpnessParameters parameters;
    int expected;
  } const kCases[] = {
      // levels
      {"level 0 has no row", {0, 8, 10, 10, 10}, rs::kWrongState},
      {"level 4", {4, 8, 10, 10, 10}, rs::kWrongState},
      {"level -3", {-3, 8, 10, 10, 10}, rs::kWrongState},
      // geometry and depth
      {"width 2", {1, 8, 2, 10, 2}, rs::kWrongState},
      {"16 bits", {1, 16, 10, 10, 20}, rs::kWrongState},
      {"1 bit", {1, 1, 10, 10, 2}, rs::kWrongState},
      {"no lines", {1, 8, 10, 0, 10}, rs::kWrongState},
      {"no bytes per line", {1, 8, 10, 10, 0}, rs::kWrongState},
      // passed to the ring, whose refusal is reported as a bad argument
      {"negative lines", {1, 8, 10, -5, 10}, rs::kBadArgument},
      {"line longer than an int32 counts", {1, 24, 0x40000000, 3, 1}, rs::kBadArgument},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvolutionRing ring;
    EXPECT_EQ(tanzelot::SetupSharpness(c.parameters, &ring), c.expected);
    EXPECT_FALSE(ring.HasRows());
  }
}

// The same misuse on the bare ring, filtering with nothing ready or pushing while a line waits,
// returns kWrongState. Callers of the wrappers cannot tell the two causes apart and have to ask
// SharpnessLinesReady, which is 0 for a freed ring.
TEST(Sharpness, WrappersReportEveryRingFailureAsBadArgument) {
  ConvolutionRing ring;
  ASSERT_EQ(tanzelot::SetupSharpness({2, 8, 4, 3, 4}, &ring), rs::kOk);
  const uint8_t line[4] = {10, 20, 30, 40};
  uint8_t out[4];
  EXPECT_EQ(tanzelot::FilterSharpnessLine(out, 4, &ring), rs::kBadArgument);  // nothing ready
  EXPECT_EQ(tanzelot::SharpnessLinesReady(ring), 0);
  EXPECT_EQ(tanzelot::PushSharpnessLine(line, 4, &ring), rs::kOk);
  EXPECT_EQ(tanzelot::PushSharpnessLine(line, 4, &ring), rs::kOk);
  EXPECT_EQ(tanzelot::SharpnessLinesReady(ring), 1);
  EXPECT_EQ(tanzelot::PushSharpnessLine(line, 4, &ring), rs::kBadArgument);  // line waits
  EXPECT_EQ(tanzelot::FilterSharpnessLine(out, 4, &ring), rs::kOk);
  EXPECT_EQ(tanzelot::PushSharpnessLine(line, 4, &ring), rs::kOk);
  EXPECT_EQ(tanzelot::SharpnessLinesReady(ring), 2);  // the last two lines
  tanzelot::FreeSharpness(&ring);
  EXPECT_FALSE(ring.HasRows());
  EXPECT_EQ(tanzelot::SharpnessLinesReady(ring), 0);
  EXPECT_EQ(tanzelot::FilterSharpnessLine(out, 4, &ring), rs::kBadArgument);
}

std::vector<uint8_t> Sharpen(const TestImage& image, int32_t level, ConvolutionRing* ring,
                             bool* ok) {
  *ok = tanzelot::SetupSharpness({level, image.channels == 3 ? 24 : 8, image.width, image.lines,
                                  static_cast<int32_t>(image.LineBytes())},
                                 ring) == rs::kOk;
  // The poison marks lines that were never written. If setup or a pull fails, the loop stops, the
  // rest keeps this value, and the caller learns of it through ok.
  std::vector<uint8_t> out(image.bytes.size(), 0xA5);
  int32_t produced = 0;
  for (int32_t y = 0; *ok && y < image.lines; ++y) {
    uint8_t* line = out.data() + image.LineBytes() * static_cast<size_t>(y);
    *ok = tanzelot::PullRingLine(ring, line, image.LineBytes(), [&](uint8_t* in) {
            std::memcpy(in, image.Line(produced++), image.LineBytes());
            return 0;
          }) == rs::kOk;
  }
  // Runs on failure too, so the caller gets the ring back without rows and can use it for another
  // page.
  tanzelot::FreeSharpness(ring);
  return out;
}

TestImage Expected(const TestImage& image, int32_t level) {
  // The row is used without a test, so level must have one in the table: -2, -1, 1, 2 or 3, but
  // not 0.
  const auto* row = tanzelot::FindSharpnessKernel(level);
  tanzelot::ConvolutionKernel kernel{};
  std::memcpy(kernel.weights, row->weights, sizeof(kernel.weights));
  kernel.divisor = row->divisor;
  return convolution_test::ReferenceConvolve(image, convolution_test::ReferenceScale(kernel));
}

// Each owner has its own ring: two pages sharpened in interleaved steps come out as
// each would alone.
TEST(Sharpness, TwoOwnersInterleavedGiveTheirOwnResults) {
  TestRandom random(11);
  const TestImage first = convolution_test::RandomImage(random, 13, 9, 3);
  const TestImage second = convolution_test::RandomImage(random, 8, 11, 1);
  // The pages differ in width, line count, channels and level, so a row, counter or kernel shared
  // between the rings would spoil at least one result.
  ConvolutionRing ringA, ringB;
  ASSERT_EQ(tanzelot::SetupSharpness({3, 24, 13, 9, 39}, &ringA), rs::kOk);
  ASSERT_EQ(tanzelot::SetupSharpness({-1, 8, 8, 11, 8}, &ringB), rs::kOk);
  std::vector<uint8_t> outA(first.bytes.size()), outB(second.bytes.size());
  int32_t producedA = 0, producedB = 0;
  for (int32_t y = 0; y < 11; ++y) {
    // The first page has 9 lines and the second 11, so the second ring goes on alone for the last
    // two steps.
    if (y < 9) {
      ASSERT_EQ(tanzelot::PullRingLine(&ringA, &outA[first.LineBytes() * y], first.LineBytes(),
                                       [&](uint8_t* in) {
                                         std::memcpy(in, first.Line(producedA++), first.LineBytes());
                                         return 0;
                                       }),
                rs::kOk);
    }
    ASSERT_EQ(tanzelot::PullRingLine(&ringB, &outB[second.LineBytes() * y], second.LineBytes(),
                                     [&](uint8_t* in) {
                                       std::memcpy(in, second.Line(producedB++), second.LineBytes());
                                       return 0;
                                     }),
              rs::kOk);
  }
  EXPECT_EQ(outA, Expected(first, 3).bytes);
  EXPECT_EQ(outB, Expected(second, -1).bytes);
}

TEST(Sharpness, OwnersOnTwoThreadsDoNotDisturbEachOther) {
  TestRandom random(12);
  std::vector<TestImage> images;
  for (int i = 0; i < 4; ++i) images.push_back(convolution_test::RandomImage(random, 40, 60, 3));
  // Both vectors get their full size before a thread starts, so no element moves while threads
  // write, and each thread touches just its own index. The flags are int because vector<bool>
  // packs its elements into shared words, where neighbouring writes would race.
  std::vector<std::vector<uint8_t>> results(images.size());
  std::vector<int> oks(images.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < images.size(); ++i) {
    // i is captured by value, since the loop changes it while threads run. The rest is captured by
    // reference and stays alive until the joins below.
    threads.emplace_back([&, i] {
      ConvolutionRing ring;
      bool ok = true;
      // Repeating setup, streaming and release 20 times on one ring makes it likely that the
      // threads overlap. Neighbouring threads use levels 2 and -2, so a mixed-up kernel would
      // show.
      for (int repeat = 0; repeat < 20 && ok; ++repeat) {
        results[i] = Sharpen(images[i], i % 2 == 0 ? 2 : -2, &ring, &ok);
      }
      oks[i] = ok;
    });
  }
  // Results are read after the joins, which also make the threads' writes visible here.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(oks[i]);
    EXPECT_EQ(results[i], Expected(images[i], i % 2 == 0 ? 2 : -2).bytes);
  }
}

}  // namespace
