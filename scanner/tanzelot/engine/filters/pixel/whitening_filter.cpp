/*
 * Turns the light pixels of a scan line white, one line at a time. Creating a filter checks the
 * parameters and allocates a buffer for one line; processing writes the whitened copy of the
 * caller's line there and raises ready, and taking copies it out and lowers ready. Input and
 * output meet only in that buffer, so both calls may be given the same memory. Processing again
 * before a take replaces the waiting line.
 */
#include "scanner/tanzelot/engine/filters/pixel/whitening_filter.h"

#include <cstring>
#include <new>

#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"
#include "scanner/tanzelot/engine/filters/pixel/gray_of_pixel.h"

namespace tanzelot {
namespace {

int ValidateParams(const WhiteningParams& p) {
  if (p.level < 1 || p.level > 100) return filter_status::kOutOfRange;
  if (p.bits != 24 && p.bits != 8) return filter_status::kOutOfRange;
  if (p.pixelsPerLine < 1 || p.lines < 1 || p.bytesPerLine < 1) {
    return filter_status::kOutOfRange;
  }
  // The line is read pixel by pixel: the buffer must hold them all.
  const int64_t pixelBytes = int64_t{p.pixelsPerLine} * (p.bits / 8);
  if (pixelBytes > p.bytesPerLine) return filter_status::kOutOfRange;
  return filter_status::kOk;
}

}  // namespace

int CreateWhiteningFilter(const WhiteningParams& params, WhiteningFilterHandle* out) {
  if (out == nullptr) return filter_status::kBadArgument;
  const int valid = ValidateParams(params);
  if (valid != filter_status::kOk) return valid;
  // *out is assigned only after both allocations have succeeded, so a failed call leaves a filter
  // the caller already holds in place.
  try {
    auto filter = std::make_unique<WhiteningFilter>();
    filter->params = params;
    filter->line.assign(static_cast<size_t>(params.bytesPerLine), 0);
    *out = std::move(filter);
  } catch (const std::bad_alloc&) {
    return filter_status::kNoMemory;
  }
  return filter_status::kOk;
}

int ProcessWhiteningLine(WhiteningFilter* filter, const uint8_t* line) {
  if (filter == nullptr || line == nullptr) return filter_status::kBadArgument;
  const WhiteningParams& p = filter->params;
  const int valid = ValidateParams(p);
  if (valid != filter_status::kOk) return valid;

  // Stops at INT32_MAX because signed overflow is undefined; later lines are still whitened.
  if (filter->linesProcessed < INT32_MAX) ++filter->linesProcessed;
  filter->ready = 1;

  uint8_t* out = filter->line.data();
  const size_t pixels = static_cast<size_t>(p.pixelsPerLine);
  size_t pixelBytes = 0;
  if (p.bits == 24) {
    pixelBytes = pixels * 3;
    for (size_t i = 0; i < pixelBytes; i += 3) {
      // One decision covers the three bytes of a pixel, so a colour is never whitened in part.
      const bool light = IsLightPixel(p.level, GrayOfPixel(line[i], line[i + 1], line[i + 2]));
      out[i] = light ? 255 : line[i];
      out[i + 1] = light ? 255 : line[i + 1];
      out[i + 2] = light ? 255 : line[i + 2];
    }
  } else {
    pixelBytes = pixels;
    for (size_t i = 0; i < pixelBytes; ++i) {
      out[i] = IsLightPixel(p.level, line[i]) ? 255 : line[i];
    }
  }
  const size_t bytesPerLine = static_cast<size_t>(p.bytesPerLine);
  // ValidateParams guarantees pixelBytes <= bytesPerLine; without that the unsigned difference
  // would wrap into a huge copy. Ten 24-bit pixels in a 32-byte line give 30 bytes from the loop
  // and 2 copied here.
  std::memcpy(out + pixelBytes, line + pixelBytes, bytesPerLine - pixelBytes);
  return filter_status::kOk;
}

int TakeWhiteningLine(WhiteningFilter* filter, uint8_t* line) {
  if (filter == nullptr || line == nullptr) return filter_status::kBadArgument;
  const int valid = ValidateParams(filter->params);
  if (valid != filter_status::kOk) return valid;
  std::memcpy(line, filter->line.data(), filter->line.size());
  filter->ready = 0;
  return filter_status::kOk;
}

int32_t WhiteningLineReady(const WhiteningFilter* filter) {
  return filter == nullptr ? 0 : filter->ready;
}

void FreeWhiteningFilter(WhiteningFilterHandle* filter) {
  if (filter != nullptr) filter->reset();
}

}  // namespace tanzelot
