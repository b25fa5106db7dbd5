#pragma once
// The logo on the preview: its drawn size and the largest zoom that fits the paper
// outline, its place, and the X and Y that dragging it gives.
#include <optional>

#include "fax/coverprint/cover_rect.h"

namespace fax {

// Preview zoom: drawn size = zoom x pixels / 1150.
constexpr int kPreviewZoomDivisor = 1150;
constexpr int kLogoInset = 2;  // the logo is drawn this far inside the outline

struct LogoPreviewInput {
  CoverRect outline;  // the stored paper outline
  int bitmapWidth;    // pixels
  int bitmapHeight;
  int zoom;         // the settings' zoom
  int editZoom;     // the value the zoom edit shows
  int largestZoom;  // remembered largest fitting zoom, 0 when not known yet
  int xPercent;
  int yPercent;
};

struct LogoPreview {
  int zoom;         // the settings' zoom afterwards
  int largestZoom;  // to remember
  std::optional<int> editZoom;  // a new value for the zoom edit
  CoverRect logo;   // the logo rectangle stored in the settings
  int sourceWidth;  // bitmap pixels drawn (cut when the logo reaches the outline's edge)
  int sourceHeight;
  int drawnWidth;   // pixels drawn, after the cut
  int drawnHeight;
};

// The largest zoom at which the bitmap fits `innerWidth` x `innerHeight`, or 0 when one of
// them or of the bitmap's sides is not positive.
int LargestFittingZoom(int innerWidth, int innerHeight, int bitmapWidth, int bitmapHeight);

LogoPreview PlaceLogoPreview(const LogoPreviewInput& in);

// Dragging: the percentage along one axis for the pointer at `pointer` with the logo
// grabbed `grabOffset` from its leading edge, 0 to 100; nothing (the value stays) when
// the logo is exactly as long as the paper on this axis.
std::optional<int> DragPercent(int pointer, int paperStart, int paperLength, int logoLength, int grabOffset);

bool StrictlyInside(const CoverRect& rect, int x, int y);

}  // namespace fax
