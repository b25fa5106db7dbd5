// The crop across zooming, checked against where it lies on the glass: however it is
// converted, the crop must keep covering the same part of the document.
#include "scanner/tanzelot/ui/pane/zoom_crop.h"

#include <gtest/gtest.h>

#include "tests/native/ui_pane/pane_fixture.h"

namespace tanzelot {
namespace {

constexpr double kFullWidth = 215.9;
constexpr PreviewArea kWhole{0.0, 0.0, kFullWidth, 355.6};
constexpr PreviewArea kZoomed{50.0, 60.0, 150.0, 200.0};  // 100 x 140

// Where a crop shown on a preview of `area` lies on the glass: a mirrored preview shows
// the area's right end at its left.
CropRect OnGlass(const CropRect& shown, const PreviewArea& area, bool mirrored) {
  const double width = area.right - area.left;
  const double left = mirrored ? width - shown.right : shown.left;
  const double right = mirrored ? width - shown.left : shown.right;
  return CropRect{area.left + left, area.top + shown.top, area.left + right, area.top + shown.bottom};
}

TEST(ZoomCrop, ZoomingInSelectsAllOfTheNewPreview) {
  ExpectCropNear(CropAfterZoomIn(CropRect{20, 30, 120, 180}), CropRect{0, 0, 100, 150});
  ExpectCropNear(CropAfterZoomIn(CropRect{120, 180, 20, 30}), CropRect{0, 0, -100, -150});
}

TEST(ZoomCrop, LeavingTheZoomKeepsTheSameDocumentPart) {
  const struct {
    const char* name;
    CropRect shownOnZoom;
    bool mirrored;
    CropRect shownOnWhole;
  } cases[] = {
      {"frame", {10, 20, 30, 40}, false, {60, 80, 80, 100}},
      {"frameMirrored", {10, 20, 30, 40}, true, {75.9, 80, 95.9, 100}},
      {"noCropIsAllOfTheZoom", {0, 0, 0, 0}, false, {50, 60, 150, 200}},
      {"noCropMirrored", {0, 0, 0, 0}, true, {65.9, 60, 165.9, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CropRect selected =
        IsCropRectZero(c.shownOnZoom) ? CropRect{0, 0, kZoomed.right - kZoomed.left, kZoomed.bottom - kZoomed.top}
                                      : c.shownOnZoom;
    const CropRect glass = OnGlass(selected, kZoomed, c.mirrored);

    // Preview while zoomed.
    const CropRect preview = CropForWholeAreaPreview(c.shownOnZoom, kZoomed, c.mirrored, kFullWidth);
    ExpectCropNear(preview, c.shownOnWhole, 1e-9);
    ExpectCropNear(OnGlass(preview, kWhole, c.mirrored), glass, 1e-9);

    // Zoom undo: through document coordinates into the restored preview.
    const CropRect document = CropToDocument(c.shownOnZoom, kZoomed, c.mirrored);
    ExpectCropNear(document, glass, 1e-9);
    const CropRect restored = CropFromDocument(document, kWhole, c.mirrored);
    ExpectCropNear(restored, c.shownOnWhole, 1e-9);
  }
}

TEST(ZoomCrop, NoCropStaysNoCropInTheRestoredPreview) {
  ExpectCropNear(CropFromDocument(CropRect{}, kZoomed, true), CropRect{});
  ExpectCropNear(CropFromDocument(CropRect{}, kZoomed, false), CropRect{});
}

}  // namespace
}  // namespace tanzelot
