#pragma once
// Sizes of the stages' line buffers, computed without overflow on 32-bit builds.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// (width x bits + 7) / 8, or 0 when a value is not positive or the size does not fit
// in size_t.
size_t StageLineBytes(int32_t width, int32_t bits);

}  // namespace tanzelot
