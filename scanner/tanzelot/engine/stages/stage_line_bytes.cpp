/*
 * Computes line sizes in bytes, rounded up to whole bytes.
 */
#include "scanner/tanzelot/engine/stages/stage_line_bytes.h"

#include <limits>

namespace tanzelot {

size_t StageLineBytes(int32_t width, int32_t bits) {
  if (width <= 0 || bits <= 0) return 0;
  // The 64-bit product cannot overflow; 10 pixels of 1 bit give 17 / 8 = 2 bytes.
  const uint64_t bytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 7) / 8;
  if (bytes > std::numeric_limits<size_t>::max()) return 0;
  return static_cast<size_t>(bytes);
}

}  // namespace tanzelot
