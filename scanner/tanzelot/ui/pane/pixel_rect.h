#pragma once
// A rectangle in window pixels with the usual rule: left and top inside, right and
// bottom outside. The pane's arithmetic uses it instead of RECT so that it builds without
// <windows.h>; the window code converts at its edge.
#include <cstdint>

namespace tanzelot {

struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace tanzelot
