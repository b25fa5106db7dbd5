#include "testbed/imagecheck/orientation.h"

namespace imagecheck {

// Forward, scanner pixel (a, x) lands at: 0 (a, x); 1 (a, W-1-x); 2 (H-1-a, W-1-x);
// 3 (H-1-a, x); 4 (H-1-x, a); 5 (H-1-x, W-1-a); 6 (x, W-1-a); 7 (x, a). Inverted here.
ScannerPoint ToScanner(int orientation, int32_t width, int32_t height, int32_t row, int32_t column) {
  const int32_t flippedRow = height - 1 - row;
  const int32_t flippedColumn = width - 1 - column;
  switch (orientation) {
    case 1: return {row, flippedColumn};
    case 2: return {flippedRow, flippedColumn};
    case 3: return {flippedRow, column};
    case 4: return {column, flippedRow};
    case 5: return {flippedColumn, flippedRow};
    case 6: return {flippedColumn, row};
    case 7: return {column, row};
    default: return {row, column};
  }
}

}  // namespace imagecheck
