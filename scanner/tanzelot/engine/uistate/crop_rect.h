#pragma once
// The crop frame of the main dialog: left, top, right, bottom in millimetres, relative
// to the origin of the current preview area and in the orientation shown on the screen.
// All four exactly 0.0 means no crop: the whole preview area is scanned.

namespace tanzelot {

struct CropRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

inline void ClearCropRect(CropRect* rect) { *rect = CropRect{}; }

inline void OffsetCropRect(CropRect* rect, double dx, double dy) {
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

inline bool IsCropRectZero(const CropRect& rect) {
  return rect.left == 0.0 && rect.top == 0.0 && rect.right == 0.0 && rect.bottom == 0.0;
}

}  // namespace tanzelot
