/*
 * Fits the preview bitmap into the pane by taking off the margin and the ruler room, fitting the
 * bitmap's aspect into what is left and placing the rulers against the result.
 */
#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {

bool FitRectKeepAspect(int32_t width, int32_t height, const PixelRect& target, PixelRect* fitted) {
  if (width <= 0 || height <= 0 || target.IsEmpty()) return false;
  const int64_t tw = target.Width(), th = target.Height();
  int64_t w = 0, h = 0;
  // Comparing 64-bit products avoids both overflow and rounding: 800 x 1000 into 400 x 400 takes
  // the else branch, giving h = 400, w = 320 and a left offset of 40.
  if (int64_t{height} * tw < int64_t{width} * th) {
    w = tw;
    h = int64_t{height} * tw / width;
  } else {
    h = th;
    w = int64_t{width} * th / height;
  }
  fitted->left = static_cast<int32_t>(target.left + (tw - w) / 2);
  fitted->top = static_cast<int32_t>(target.top + (th - h) / 2);
  fitted->right = static_cast<int32_t>(fitted->left + w);
  fitted->bottom = static_cast<int32_t>(fitted->top + h);
  return true;
}

bool ComputePaneLayout(const PixelRect& pane, int32_t unit, int32_t rulerWidth, int32_t rulerHeight,
                       int32_t bitmapWidth, int32_t bitmapHeight, PaneLayout* layout) {
  constexpr int32_t kMargin = 12;
  const bool rulers = unit == kUnitCentimetres || unit == kUnitInches;
  PixelRect content{pane.left + kMargin, pane.top + kMargin, pane.right - kMargin, pane.bottom - kMargin};
  if (rulers) {
    content.left += rulerWidth;
    content.top += rulerHeight;
  }
  PaneLayout out;
  if (!FitRectKeepAspect(bitmapWidth, bitmapHeight, content, &out.fitted)) return false;
  out.image = PixelRect{out.fitted.left + 1, out.fitted.top + 1, out.fitted.right - 1, out.fitted.bottom - 1};
  if (out.image.IsEmpty()) return false;
  if (rulers) {
    const PixelRect& p = out.image;
    // Both rulers end where the image's border line begins: with p.left = 41 and rulerWidth = 28
    // the vertical one has left 12 and right 40.
    out.horizontalRuler = PixelRect{p.left, p.top - rulerHeight - 1, p.right, p.top - 1};
    out.verticalRuler = PixelRect{p.left - rulerWidth - 1, p.top, p.left - 1, p.bottom};
  }
  *layout = out;
  return true;
}

}  // namespace tanzelot
