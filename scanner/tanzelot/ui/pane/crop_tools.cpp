/*
 * Computes crop rectangles in millimetres from the arguments alone, with no state kept between
 * calls. AutoCropRect picks its rectangle unmirrored and passes it through MirrorCropRect at the
 * end, while PaperPresetCrop places a mirrored preset at the right edge directly.
 */
#include "scanner/tanzelot/ui/pane/crop_tools.h"

#include "scanner/tanzelot/ui/pane/crop_drag.h"

namespace tanzelot {
namespace {

struct PaperPreset {
  int32_t documentSize;
  int32_t widthPx600;
  int32_t heightPx600;
};

// A4, B5, A5, Folio, Legal, Letter, Half letter.
constexpr PaperPreset kPaperPresets[] = {
    {1, 4960, 7015}, {2, 4299, 6070}, {3, 3496, 4960}, {4, 4960, 7795},
    {5, 5100, 8400}, {6, 5100, 6600}, {7, 3300, 5100},
};

// For example, 4960 pixels come to about 209.97 mm.
double MmAt600(int32_t pixels) { return pixels * 25.4 / 600.0; }

}  // namespace

bool PaperPresetSize(int32_t documentSize, double* width, double* height) {
  for (const PaperPreset& p : kPaperPresets) {
    if (p.documentSize == documentSize) {
      *width = MmAt600(p.widthPx600);
      *height = MmAt600(p.heightPx600);
      return true;
    }
  }
  return false;
}

bool PaperPresetCrop(int32_t documentSize, bool mirrored, const PaneArea& area, CropRect* crop) {
  double width = 0.0, height = 0.0;
  if (!PaperPresetSize(documentSize, &width, &height)) return false;
  *crop = mirrored ? CropRect{area.width - width, 0.0, area.width, height} : CropRect{0.0, 0.0, width, height};
  return true;
}

CropRect MirrorCropRect(const CropRect& crop, const PaneArea& area) {
  // Without this, a zero crop would come out with both sides at the area's width and no longer
  // count as zero.
  if (IsCropRectZero(crop)) return crop;
  // Left and right trade places so that the result stays sorted: in a width of 210, 10 to 60
  // becomes 150 to 200.
  return CropRect{area.width - crop.right, crop.top, area.width - crop.left, crop.bottom};
}

CropRect AutoCropRect(const PaneArea& area, const ContentBox* box, int32_t bitmapWidth, int32_t bitmapHeight,
                      bool mirrored) {
  const double w = area.width, h = area.height;
  CropRect crop{0.0, 0.0, w, h};
  if (box == nullptr || bitmapWidth < 2 || bitmapHeight < 2) return crop;
  // Dividing by the last index makes the last pixel land on the area's far edge: in a bitmap 1000
  // wide, column 999 gives the full width.
  const double lastX = bitmapWidth - 1, lastY = bitmapHeight - 1;
  const CropRect found{box->left * w / lastX, box->top * h / lastY, w * box->right / lastX, h * box->bottom / lastY};
  if (found.right - found.left >= kMinimumCropMm && found.bottom - found.top >= kMinimumCropMm) crop = found;
  return mirrored ? MirrorCropRect(crop, area) : crop;
}

}  // namespace tanzelot
