#pragma once
// The eight page orientations of a transfer (0 as scanned, 1 mirrored left to right,
// 2 turned by 180 degrees, 3 mirrored top to bottom, 4 turned 90 degrees
// counter-clockwise, 5 anti-transposed, 6 turned 90 degrees clockwise, 7 transposed),
// mapped backwards: which scanner pixel a pixel of the delivered picture shows.
#include <cstdint>

namespace imagecheck {

constexpr int kOrientations = 8;

// Orientations 4-7 exchange the scanner's width and height.
constexpr bool IsTurned(int orientation) { return (orientation & 4) != 0; }

struct ScannerPoint {
  int32_t row = 0;     // scanner row (line), from the top
  int32_t column = 0;  // pixel within the scanner row
};

// Picture pixel (row, column) of a delivered picture `width` x `height` (after any
// exchange) comes from this scanner pixel. Orientation 0-7.
ScannerPoint ToScanner(int orientation, int32_t width, int32_t height, int32_t row, int32_t column);

}  // namespace imagecheck
