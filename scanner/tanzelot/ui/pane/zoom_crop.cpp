/*
 * Moves a crop between a zoomed area, the whole area and the document by shifting its origin and,
 * for mirrored previews, flipping it left to right. A zero rectangle means no crop and is tested
 * before any arithmetic.
 */
#include "scanner/tanzelot/ui/pane/zoom_crop.h"

namespace tanzelot {
namespace {

double WidthOf(const PreviewArea& a) { return a.right - a.left; }
double HeightOf(const PreviewArea& a) { return a.bottom - a.top; }

CropRect MirroredWithin(const CropRect& c, double width) {
  return CropRect{width - c.right, c.top, width - c.left, c.bottom};
}

}  // namespace

CropRect CropAfterZoomIn(const CropRect& crop) {
  return CropRect{0.0, 0.0, crop.right - crop.left, crop.bottom - crop.top};
}

CropRect CropForWholeAreaPreview(const CropRect& crop, const PreviewArea& zoomed, bool mirrored, double fullWidth) {
  CropRect out = IsCropRectZero(crop) ? CropRect{0.0, 0.0, WidthOf(zoomed), HeightOf(zoomed)} : crop;
  // Mirrored, the area's shown left edge is its right one: 50 to 80 of 200 starts at 120.
  OffsetCropRect(&out, mirrored ? fullWidth - zoomed.right : zoomed.left, zoomed.top);
  return out;
}

CropRect CropToDocument(const CropRect& crop, const PreviewArea& zoomed, bool mirrored) {
  CropRect out;
  if (IsCropRectZero(crop)) {
    out = CropRect{0.0, 0.0, WidthOf(zoomed), HeightOf(zoomed)};
  } else {
    out = mirrored ? MirroredWithin(crop, WidthOf(zoomed)) : crop;
  }
  OffsetCropRect(&out, zoomed.left, zoomed.top);
  return out;
}

CropRect CropFromDocument(const CropRect& crop, const PreviewArea& restored, bool mirrored) {
  // Shifting would turn the zero rectangle into a real crop.
  if (IsCropRectZero(crop)) return crop;
  CropRect out = crop;
  // Shift first: the mirroring works within the restored area's own width.
  OffsetCropRect(&out, -restored.left, -restored.top);
  return mirrored ? MirroredWithin(out, WidthOf(restored)) : out;
}

CropRect CropOnWholeArea(const CropRect& crop, bool mirrored, double fullWidth) {
  if (IsCropRectZero(crop) || !mirrored) return crop;
  return MirroredWithin(crop, fullWidth);
}

}  // namespace tanzelot
