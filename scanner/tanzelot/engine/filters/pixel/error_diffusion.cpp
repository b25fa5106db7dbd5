#include "scanner/tanzelot/engine/filters/pixel/error_diffusion.h"

#include <cstddef>

#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

namespace tanzelot {

int ErrorDiffuseLine(int32_t width, uint8_t* destination, const uint8_t* source,
                     int32_t level, int32_t* accumulator) {
  if (width < 0 || accumulator == nullptr) return filter_status::kBadArgument;
  if (width == 0) return filter_status::kOk;
  if (destination == nullptr || source == nullptr) return filter_status::kBadArgument;

  // Integer division truncates toward zero, as the offset is defined.
  const int64_t offset = ((int64_t{128} - level) * 4) / 3;
  // Once a pixel has passed, the error lies in -127..127; 64 bits keep any start value
  // the caller hands in from overflowing.
  int64_t error = *accumulator;
  uint8_t acc = 0;
  const size_t pixels = static_cast<size_t>(width);
  for (size_t i = 0; i < pixels; ++i) {
    int64_t c = source[i] + offset;
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    if (error + c < 128) {
      error += c;
    } else {
      acc = static_cast<uint8_t>(acc | (0x80u >> (i & 7)));
      error += c - 255;
    }
    // Bytes are written whole once their pixels are read, which keeps in-place use safe.
    if ((i & 7) == 7) {
      destination[i >> 3] = acc;
      acc = 0;
    }
  }
  if ((pixels & 7) != 0) destination[pixels >> 3] = acc;
  *accumulator = static_cast<int32_t>(error);
  return filter_status::kOk;
}

}  // namespace tanzelot
