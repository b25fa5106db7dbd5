/*
 * Gives drawing tests a GDI surface they can check exactly: tests draw through the device context,
 * and the readers look straight into the memory of the bitmap selected there.
 */
#pragma once
// A small white 32-bit bitmap in a memory device context, read back pixel by pixel.
#include <windows.h>

#include <cstdint>

#include "common/win/unique_handle.h"

namespace tanzelot::testing {

class DrawTarget {
 public:
  static constexpr int kSize = 48;

  DrawTarget() : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels_ = static_cast<uint32_t*>(bits);
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    for (int i = 0; i < kSize * kSize; ++i) pixels_[i] = 0x00FFFFFF;
  }
  // The bitmap must leave the device context first, since GDI does not delete a bitmap that is
  // still selected.
  ~DrawTarget() { SelectObject(dc_.get(), previous_); }
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;

  bool ok() const { return dc_ && bitmap_ && pixels_ != nullptr; }
  HDC dc() const { return dc_.get(); }

  COLORREF Pixel(int x, int y) const {
    // GDI may batch drawing calls; without the flush the memory could still lack the latest ones.
    GdiFlush();
    const uint32_t p = pixels_[y * kSize + x];
    // The bitmap stores red in the high byte, COLORREF in the low one: 0x00FF0000 becomes RGB(255,
    // 0, 0).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels no longer white outside the rectangle [left, right] x [top, bottom].
  int ChangedOutside(int left, int top, int right, int bottom) const {
    int changed = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        if (!inside && Pixel(x, y) != RGB(255, 255, 255)) ++changed;
      }
    }
    return changed;
  }
  // With right = -1 below left = 0 no pixel is inside, so all of them are compared.
  int ChangedAnywhere() const { return ChangedOutside(0, 0, -1, -1); }

 private:
  tanz::UniqueCreatedDc dc_;
  tanz::UniqueBitmap bitmap_;
  uint32_t* pixels_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace tanzelot::testing
