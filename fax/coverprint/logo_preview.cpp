/*
 * Works out where the logo appears in the preview and turns a drag back into a percentage.
 * PlaceLogoPreview scales the bitmap, falls back to a smaller zoom when the result exceeds the
 * inset outline, then places each axis separately. PlaceAxis cuts what still sticks out,
 * shortening the drawn part and the bitmap part in proportion. Intermediate values are 64-bit and
 * are narrowed by saturation.
 */
#include "fax/coverprint/logo_preview.h"

#include <algorithm>
#include <cstdint>

#include "fax/coverprint/cover_clamps.h"

namespace fax {
namespace {

int Narrow(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

int Drawn(int zoom, int pixels) {
  return Narrow(static_cast<std::int64_t>(static_cast<double>(zoom) * pixels / kPreviewZoomDivisor));
}

bool Fits(int zoom, int innerWidth, int innerHeight, int bitmapWidth, int bitmapHeight) {
  return Drawn(zoom, bitmapWidth) <= innerWidth && Drawn(zoom, bitmapHeight) <= innerHeight;
}

// Where the logo starts on one axis, and how much of it is drawn and of the bitmap read.
struct Span {
  // Start and drawn are in outline pixels, source in bitmap pixels.
  int start;
  int drawn;
  int source;
};

Span PlaceAxis(int outlineStart, int outlineEnd, int inner, int drawn, int pixels, int percent) {
  // The percentage shares out the free space: with inner 200, drawn 100 and 50 percent the offset
  // is 50. It turns negative when the logo is larger than the inner length.
  std::int64_t offset = std::int64_t{percent} * (std::int64_t{inner} - drawn) / 100;
  // A small nonzero percentage still moves the logo: 1 percent of 50 free pixels truncates to 0
  // and becomes 1.
  if (offset == 0 && percent > 0) offset = 1;
  const int start = Narrow(outlineStart + offset);
  Span span{start, drawn, pixels};
  // Ends kLogoInset inside the outline's far edge: cut the bitmap, keeping the scale.
  const std::int64_t room = std::int64_t{outlineEnd} - kLogoInset - (std::int64_t{start} + kLogoInset);
  if (drawn > 0 && drawn > room) {
    span.drawn = Narrow(std::max<std::int64_t>(room, 0));
    // Keeps the scale: 400 bitmap pixels drawn as 100 and cut to 60 read 400 x 60 / 100 = 240.
    span.source = Narrow(std::int64_t{pixels} * span.drawn / drawn);
  }
  return span;
}

}  // namespace

int LargestFittingZoom(int innerWidth, int innerHeight, int bitmapWidth, int bitmapHeight) {
  // Also keeps zero out of the divisions below; a result of 0 tells the caller that no zoom was
  // found.
  if (innerWidth <= 0 || innerHeight <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) return 0;
  const bool heightLimits = bitmapHeight / innerHeight >= bitmapWidth / innerWidth;
  const std::int64_t zoom = heightLimits ? std::int64_t{innerHeight} * kPreviewZoomDivisor / bitmapHeight
                                         : std::int64_t{innerWidth} * kPreviewZoomDivisor / bitmapWidth;
  int z = Narrow(zoom);
  // Both the division above and Drawn truncate, so the next zoom up may still fit.
  if (z < INT32_MAX && Fits(z + 1, innerWidth, innerHeight, bitmapWidth, bitmapHeight)) ++z;
  return z;
}

LogoPreview PlaceLogoPreview(const LogoPreviewInput& in) {
  const int innerW = in.outline.width() - 2 * kLogoInset;
  const int innerH = in.outline.height() - 2 * kLogoInset;
  LogoPreview out{};
  out.zoom = in.zoom;
  out.largestZoom = in.largestZoom;
  int drawnW = Drawn(out.zoom, in.bitmapWidth);
  int drawnH = Drawn(out.zoom, in.bitmapHeight);
  if (drawnW > innerW || drawnH > innerH) {
    // Zero means not yet computed. A nonzero value is used as given, so it has to belong to this
    // bitmap and outline; the result is returned for reuse.
    if (out.largestZoom == 0) out.largestZoom = LargestFittingZoom(innerW, innerH, in.bitmapWidth, in.bitmapHeight);
    // No zoom fits an outline this small: keep the zoom and let the cut below bound it.
    if (out.largestZoom > 0) {
      if (out.largestZoom < kMaxZoom && out.largestZoom < in.editZoom) out.editZoom = out.largestZoom;
      out.zoom = out.largestZoom;
      drawnW = Drawn(out.zoom, in.bitmapWidth);
      drawnH = Drawn(out.zoom, in.bitmapHeight);
    }
  }
  const Span x = PlaceAxis(in.outline.left, in.outline.right, innerW, drawnW, in.bitmapWidth, in.xPercent);
  const Span y = PlaceAxis(in.outline.top, in.outline.bottom, innerH, drawnH, in.bitmapHeight, in.yPercent);
  // This rectangle keeps the full scaled size even after a cut; the drawn and source sizes below
  // carry the cut.
  out.logo = {x.start, y.start, Narrow(std::int64_t{x.start} + drawnW), Narrow(std::int64_t{y.start} + drawnH)};
  out.sourceWidth = x.source;
  out.sourceHeight = y.source;
  out.drawnWidth = x.drawn;
  out.drawnHeight = y.drawn;
  return out;
}

std::optional<int> DragPercent(int pointer, int paperStart, int paperLength, int logoLength, int grabOffset) {
  const std::int64_t free = std::int64_t{paperLength} - logoLength;
  // With no free space every percentage gives the same position, and the division below would be
  // by zero.
  if (free == 0) return std::nullopt;
  const std::int64_t moved = std::int64_t{pointer} - paperStart - grabOffset;
  // With paper 300 and logo 100, a move of 100 gives 100 x 100 / 200 = 50. For a logo longer than
  // the paper both values can be negative, so moving backwards raises the percentage.
  return static_cast<int>(std::clamp<std::int64_t>(moved * 100 / free, 0, kMaxPercent));
}

bool StrictlyInside(const CoverRect& rect, int x, int y) {
  return x > rect.left && x < rect.right && y > rect.top && y < rect.bottom;
}

}  // namespace fax
