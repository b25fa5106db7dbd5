/*
 * Builds two one-pixel-thick bitmaps holding the black and white pattern and copies pieces of them
 * along the sides of a frame. Make has to succeed before Draw has anything to copy; after a failed
 * Make both strips are empty and Draw returns without painting. Draw starts reading at the offset
 * given for each side, so other offsets shift the pattern while the strips stay the same.
 */
#include "scanner/tanzelot/ui/pane/ant_strips_win.h"

#include <algorithm>

#include "common/win/gdi_scope.h"

namespace tanzelot {
namespace {

// A 32-bit top-down DIB section of width x height whose pixel i along its length is the
// ant pattern.
HBITMAP MakeStrip(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts row 0 at the top, so index i runs downwards in the vertical strip.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  auto* pixels = static_cast<uint32_t*>(bits);
  const int32_t length = std::max(width, height);
  // One index serves both shapes: at 32 bits per pixel a row needs no padding, so the rows of a
  // strip one pixel wide follow each other directly in memory.
  for (int32_t i = 0; i < length; ++i) pixels[i] = AntPatternBlack(i) ? 0x000000u : 0xFFFFFFu;
  GdiFlush();
  return bitmap;
}

}  // namespace

bool AntStrips::Make(int32_t paneWidth, int32_t paneHeight) {
  // The old strips go first, so a failure cannot leave strips that belong to an earlier pane size.
  horizontal_.reset();
  vertical_.reset();
  width_ = height_ = 0;
  if (paneWidth <= 0 || paneHeight <= 0) return false;
  horizontal_.reset(MakeStrip(paneWidth, 1));
  vertical_.reset(MakeStrip(1, paneHeight));
  if (!Ready()) {
    horizontal_.reset();
    vertical_.reset();
    return false;
  }
  width_ = paneWidth;
  height_ = paneHeight;
  return true;
}

void AntStrips::Draw(HDC dc, const PixelRect& frame, const AntOffsets& offsets) const {
  if (!Ready() || frame.IsEmpty()) return;
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  const int32_t w = frame.Width();
  const int32_t h = frame.Height();
  {
    tanz::ScopedSelectObject select(memory.get(), horizontal_.get());
    BitBlt(dc, frame.left, frame.top, std::min(w, width_ - offsets.top), 1, memory.get(), offsets.top, 0, SRCCOPY);
    BitBlt(dc, frame.left, frame.bottom - 1, std::min(w, width_ - offsets.bottom), 1, memory.get(), offsets.bottom,
           0, SRCCOPY);
  }
  tanz::ScopedSelectObject select(memory.get(), vertical_.get());
  BitBlt(dc, frame.left, frame.top, 1, std::min(h, height_ - offsets.left), memory.get(), 0, offsets.left, SRCCOPY);
  BitBlt(dc, frame.right - 1, frame.top, 1, std::min(h, height_ - offsets.right), memory.get(), 0, offsets.right,
         SRCCOPY);
}

}  // namespace tanzelot
