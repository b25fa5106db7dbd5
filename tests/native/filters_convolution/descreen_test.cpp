/*
 * Checks the pair of rings that blurs scanner lines and then sharpens output lines. Both are set
 * up and freed together, each with its own size but the same depth, and a refused setup leaves
 * neither with rows. At run time the sharpen ring pulls its input from the blur ring, which in
 * turn pulls from the scanner, so the demand for output lines drives the reading.
 */
#include "scanner/tanzelot/engine/filters/convolution/descreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/native/filters_convolution/convolution_reference.h"

namespace {

using convolution_test::TestImage;
using convolution_test::TestRandom;
using convolution_test::Weights;
using tanzelot::ConvolutionRing;
using tanzelot::DescreenGeometry;
namespace rs = tanzelot::ring_status;

Weights KernelOf(const ConvolutionRing& ring) {
  Weights k{};
  std::memcpy(k.data(), ring.kernel, sizeof(ring.kernel));
  return k;
}

// The geometry lists scanner width and lines, output width and lines, then bits. Distinct numbers
// reveal a swapped pair; 100 pixels of 24 bits give the 300 bytes per line.
TEST(Descreen, BlurOnScannerLinesSharpenOnOutputLines) {
  ConvolutionRing blur, sharpen;
  ASSERT_EQ(tanzelot::SetupDescreen({100, 80, 50, 40, 24}, &blur, &sharpen), rs::kOk);
  EXPECT_EQ(blur.width, 100);
  EXPECT_EQ(blur.lines, 80);
  EXPECT_EQ(blur.bytesPerLine, 300);
  EXPECT_EQ(sharpen.width, 50);
  EXPECT_EQ(sharpen.lines, 40);
  EXPECT_EQ(sharpen.bits, 24);
  EXPECT_EQ(KernelOf(blur), (Weights{28, 28, 28, 28, 32, 28, 28, 28, 28}));
  EXPECT_EQ(KernelOf(sharpen), (Weights{0, -42, 0, -42, 424, -42, 0, -42, 0}));
}

TEST(Descreen, AFailureReleasesBothRings) {
  // The last two geometries are valid for the blur ring and fail for the sharpen ring alone, so
  // they show that the blur rows are dropped as well.
  struct Case {
    const char* name;
    DescreenGeometry geometry;
  } const kCases[] = {
      {"1-bit lines", {10, 10, 10, 10, 1}},
      {"48-bit lines", {10, 10, 10, 10, 48}},
      {"no scanner lines", {10, 0, 10, 10, 8}},
      {"no output lines", {10, 10, 10, 0, 8}},
      {"no output width", {10, 10, 0, 10, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConvolutionRing blur, sharpen;
    // Both rings hold rows from a good setup before the refusal, so finding them empty afterwards
    // means they were released.
    ASSERT_EQ(tanzelot::SetupDescreen({4, 4, 4, 4, 8}, &blur, &sharpen), rs::kOk);
    EXPECT_EQ(tanzelot::SetupDescreen(c.geometry, &blur, &sharpen), rs::kBadArgument);
    EXPECT_FALSE(blur.HasRows());
    EXPECT_FALSE(sharpen.HasRows());
  }
}

// The stage's order: scanner lines through the blur ring, output lines through the
// sharpen ring, each produced only when a ring asks for one. Without resampling the
// page equals the two whole-image convolutions one after the other, and the scanner is
// asked for exactly its lines.
TEST(Descreen, ChainedRingsEqualTwoWholeImagePasses) {
  TestRandom random(21);
  for (int round = 0; round < 20; ++round) {
    const int32_t channels = round % 2 == 0 ? 3 : 1;
    const TestImage page = convolution_test::RandomImage(random, random.Between(1, 20),
                                                         random.Between(1, 15), channels);
    SCOPED_TRACE(std::to_string(page.width) + "x" + std::to_string(page.lines));
    const int32_t bits = channels == 3 ? 24 : 8;
    ConvolutionRing blur, sharpen;
    ASSERT_EQ(tanzelot::SetupDescreen({page.width, page.lines, page.width, page.lines, bits},
                                      &blur, &sharpen),
              rs::kOk);
    int32_t scannerReads = 0;
    auto readScannerLine = [&](uint8_t* out) {
      // A read beyond the page returns 3, which travels through both pulls and fails the ASSERT in
      // the loop.
      if (scannerReads >= page.lines) return 3;
      std::memcpy(out, page.Line(scannerReads++), page.LineBytes());
      return 0;
    };
    std::vector<uint8_t> stageBuffer(page.LineBytes());
    // Stands in for the resampling step: scanner and output sizes are equal here, so a blurred
    // line is passed on unchanged. On failure nothing is copied and the status goes up to the
    // sharpen ring.
    auto resampledLine = [&](uint8_t* out) {
      const int status = tanzelot::PullRingLine(&blur, stageBuffer.data(), stageBuffer.size(),
                                                readScannerLine);
      if (status == 0) std::memcpy(out, stageBuffer.data(), page.LineBytes());
      return status;
    };
    std::vector<uint8_t> result;
    std::vector<uint8_t> line(page.LineBytes(), 0xA5);
    // Reading runs ahead of the output: on a page of five lines the scanner has been read 3, 4, 5,
    // 5 and 5 times after the successive output lines, because each ring needs one line beyond the
    // one it delivers.
    for (int32_t y = 0; y < page.lines; ++y) {
      ASSERT_EQ(tanzelot::PullRingLine(&sharpen, line.data(), line.size(), resampledLine), rs::kOk);
      result.insert(result.end(), line.begin(), line.end());
    }
    EXPECT_EQ(scannerReads, page.lines);
    // The blurred image is stored as bytes before the second pass, as between the rings, so the
    // order of the two passes matters.
    const TestImage blurred = convolution_test::ReferenceConvolve(
        page, convolution_test::ReferenceScale(tanzelot::kDescreenBlurKernel));
    const TestImage expected = convolution_test::ReferenceConvolve(
        blurred, convolution_test::ReferenceScale(tanzelot::kDescreenSharpenKernel));
    EXPECT_EQ(result, expected.bytes);
    tanzelot::FreeDescreen(&blur, &sharpen);
    EXPECT_FALSE(blur.HasRows());
    EXPECT_FALSE(sharpen.HasRows());
  }
}

}  // namespace
