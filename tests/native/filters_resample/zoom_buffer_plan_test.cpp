/*
 * Pins down how the sizes of the resampling buffers follow from destination width, destination
 * height, source width and bit depth, and when a plan is refused. The planning tests start from a
 * plan filled with junk, so a field left unwritten shows up as a wrong value. The limit applies to
 * each buffer separately, not to their sum, and passing it as an argument lets a 64-bit run
 * exercise the refusals of a 32-bit address space.
 */
#include "scanner/tanzelot/engine/filters/resample/zoom_buffer_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

namespace {

using tanzelot::ZoomBufferPlan;

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// What a 32-bit process could address at most.
constexpr std::size_t kLimit32 = 0xFFFFFFFFu;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

ZoomBufferPlan PoisonedPlan() {
  ZoomBufferPlan plan;
  std::memset(&plan, 0xA5, sizeof(plan));
  return plan;
}

TEST(ZoomBufferPlan, PixelLayouts) {
  struct Case {
    int32_t bits;
    bool supported;
    int32_t channels, sampleBytes;
  } const kCases[] = {
      {1, true, 1, 1},   {8, true, 1, 1},   {16, true, 1, 2},  {24, true, 3, 1},
      {32, true, 4, 1},  {48, true, 3, 2},  {64, true, 4, 2},
      {0, false, 1, 1},  {2, false, 1, 1},  {12, false, 1, 1}, {-24, false, 1, 1},
      {0x54455854, false, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(tanzelot::IsZoomBitDepth(c.bits), c.supported);
    // The channel and sample figures beside an unsupported depth are fillers; the helpers are not
    // called for those rows.
    if (!c.supported) continue;
    EXPECT_EQ(tanzelot::ZoomChannelsOf(c.bits), c.channels);
    EXPECT_EQ(tanzelot::ZoomSampleBytesOf(c.bits), c.sampleBytes);
  }
}

TEST(ZoomBufferPlan, SizesOfOrdinaryPages) {
  struct Case {
    int32_t dw, dh, sw, bits;
    std::size_t sourceLine, destinationLine, rowValues, byteLine;
  } const kCases[] = {
      {100, 50, 30, 24, 90, 300, 300, 0},
      {7, 3, 13, 1, 2, 1, 7, 13},      // 1-bit: bytes of bits; one byte per pixel inside
      {13, 3, 7, 1, 1, 2, 13, 13},
      {5, 2, 9, 48, 54, 30, 15, 0},
      {3, 1, 3, 64, 24, 24, 12, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sw << " -> " << c.dw << " at " << c.bits);
    ZoomBufferPlan plan = PoisonedPlan();
    ASSERT_EQ(tanzelot::PlanZoomBuffers(c.dw, c.dh, c.sw, c.bits, kNoLimit, &plan), 0);
    // Lines are rounded up to whole bytes with no further padding: 13 one-bit pixels take 2 bytes,
    // 9 pixels of 48 bits take 54.
    EXPECT_EQ(plan.sourceLineBytes, c.sourceLine);
    EXPECT_EQ(plan.destinationLineBytes, c.destinationLine);
    EXPECT_EQ(plan.rowValues, c.rowValues);
    // Non-zero for 1-bit pages alone, and then the larger of the two widths: 7 from 13 and 13 from
    // 7 both give 13.
    EXPECT_EQ(plan.byteLinePixels, c.byteLine);
    EXPECT_EQ(plan.xEntries, static_cast<std::size_t>(c.dw));
    EXPECT_EQ(plan.yEntries, static_cast<std::size_t>(c.dh));
  }
}

TEST(ZoomBufferPlan, RefusesBuffersBeyondTheLimit) {
  // Each row takes one buffer over its limit. At 24 bits, 1 << 28 pixels need 3 x 2^28 doubles,
  // which is 6 GiB, while the destination line itself is only 768 MiB.
  struct Case {
    const char* what;
    int32_t dw, dh, sw, bits;
    std::size_t limit;
  } const kCases[] = {
      {"source line bytes", 1, 1, kMax, 64, kLimit32},
      {"destination line bytes", kMax, 1, 1, 64, kLimit32},
      {"row of doubles", 1 << 28, 1, 1, 24, kLimit32},
      {"x table", 1 << 28, 1, 1, 8, kLimit32},
      {"y table", 1, 1 << 28, 1, 8, kLimit32},
      {"1-bit byte line", 1, 1, 1001, 1, 1000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ZoomBufferPlan plan = PoisonedPlan();
    const ZoomBufferPlan before = plan;
    EXPECT_EQ(tanzelot::PlanZoomBuffers(c.dw, c.dh, c.sw, c.bits, c.limit, &plan), 1);
    EXPECT_EQ(std::memcmp(&plan, &before, sizeof(plan)), 0);  // untouched on refusal
  }
}

TEST(ZoomBufferPlan, LargestSizesFitA64BitSizeType) {
  // With a 32-bit size_t the expected product (2^31 - 1) x 8 would itself wrap.
  if (sizeof(std::size_t) < 8) GTEST_SKIP() << "needs a 64-bit size_t";
  ZoomBufferPlan plan = PoisonedPlan();
  ASSERT_EQ(tanzelot::PlanZoomBuffers(kMax, kMax, kMax, 64, kNoLimit, &plan), 0);
  EXPECT_EQ(plan.destinationLineBytes, static_cast<std::size_t>(kMax) * 8);
  EXPECT_EQ(plan.rowValues, static_cast<std::size_t>(kMax) * 4);
}

TEST(ZoomBufferPlan, LimitIsInclusive) {
  ZoomBufferPlan plan = PoisonedPlan();
  // 100 destination pixels of 64 bits: the largest buffer is the row of 400 doubles.
  EXPECT_EQ(tanzelot::PlanZoomBuffers(100, 1, 100, 64, 3200, &plan), 0);
  // 100 pixels x 4 channels x 8 bytes is 3200, so one byte less must refuse.
  EXPECT_EQ(tanzelot::PlanZoomBuffers(100, 1, 100, 64, 3199, &plan), 1);
  // 100 destination lines of one 8-bit pixel: the largest is the y table.
  const std::size_t yTableBytes = 100 * sizeof(tanzelot::ZoomTableEntry);
  EXPECT_EQ(tanzelot::PlanZoomBuffers(1, 100, 1, 8, yTableBytes, &plan), 0);
  EXPECT_EQ(tanzelot::PlanZoomBuffers(1, 100, 1, 8, yTableBytes - 1, &plan), 1);
}

}  // namespace
