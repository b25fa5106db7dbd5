/*
 * Derives channel count and sample size from a bit depth and works out how large the buffers of
 * one page must be. Each product is tested against the limit before it is formed, and the first
 * failure ends the planning. Nothing is allocated here; the resampler's Setup uses the counts for
 * its own allocations.
 */
#include "scanner/tanzelot/engine/filters/resample/zoom_buffer_plan.h"

#include <algorithm>
#include <limits>

#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

bool MultiplyFits(std::size_t a, std::size_t b, std::size_t limit, std::size_t* product) {
  // Dividing avoids forming a product that could wrap. With limit 100 and a = 30 the quotient is
  // 3, so b = 3 passes (90) and b = 4 is refused (120). The test for 0 keeps the division defined.
  if (a != 0 && b > limit / a) return false;
  *product = a * b;
  return true;
}

// (pixels x bits + 7) / 8 without overflow.
bool LineBytesFit(int32_t pixels, int32_t bits, std::size_t limit, std::size_t* bytes) {
  std::size_t bitCount = 0;
  // The limit leaves room for the 7 added below. Ten pixels at 1 bit give (10 + 7) / 8 = 2 bytes.
  if (!MultiplyFits(static_cast<std::size_t>(pixels), static_cast<std::size_t>(bits),
                    std::numeric_limits<std::size_t>::max() - 7, &bitCount)) {
    return false;
  }
  *bytes = (bitCount + 7) / 8;
  return *bytes <= limit;
}

}  // namespace

bool IsZoomBitDepth(int32_t bits) {
  switch (bits) {
    case 1: case 8: case 16: case 24: case 32: case 48: case 64:
      return true;
    default:
      return false;
  }
}

int32_t ZoomChannelsOf(int32_t bits) {
  switch (bits) {
    case 24: case 48: return 3;
    case 32: case 64: return 4;
    default: return 1;
  }
}

int32_t ZoomSampleBytesOf(int32_t bits) {
  return (bits == 16 || bits == 48 || bits == 64) ? 2 : 1;
}

int PlanZoomBuffers(int32_t destinationWidth, int32_t destinationLines, int32_t sourceWidth,
                    int32_t bits, std::size_t maxBufferBytes,
                    ZoomBufferPlan* plan) {
  // Filled locally and copied out at the end, so *plan is untouched on failure.
  ZoomBufferPlan p{};
  const std::size_t dw = static_cast<std::size_t>(destinationWidth);
  const std::size_t dh = static_cast<std::size_t>(destinationLines);
  const std::size_t channels = static_cast<std::size_t>(ZoomChannelsOf(bits));
  std::size_t bytes = 0;
  if (!LineBytesFit(sourceWidth, bits, maxBufferBytes, &p.sourceLineBytes) ||
      !LineBytesFit(destinationWidth, bits, maxBufferBytes, &p.destinationLineBytes) ||
      !MultiplyFits(dw, channels, maxBufferBytes, &p.rowValues) ||
      // A row holds 32-bit values, or doubles when a wide reduction accumulates in it.
      !MultiplyFits(p.rowValues, sizeof(double), maxBufferBytes, &bytes) ||
      !MultiplyFits(dw, sizeof(ZoomTableEntry), maxBufferBytes, &bytes) ||
      !MultiplyFits(dh, sizeof(ZoomTableEntry), maxBufferBytes, &bytes)) {
    return status::kNoMemory;
  }
  if (bits == 1) {
    // The same byte line holds the expanded source during a push and the unpacked destination
    // during a pull, so it must fit the wider of the two.
    p.byteLinePixels = static_cast<std::size_t>(std::max(destinationWidth, sourceWidth));
    if (p.byteLinePixels > maxBufferBytes) return status::kNoMemory;
  }
  p.xEntries = dw;
  p.yEntries = dh;
  *plan = p;
  return status::kOk;
}

}  // namespace tanzelot
