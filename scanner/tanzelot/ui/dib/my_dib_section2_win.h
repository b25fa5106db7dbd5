#pragma once
// CMyDibSection2: a DIB section whose pixels the program writes directly and which GDI
// can draw, filled by hand, by a composite of another one, or from a picture resource
// (a bitmap, or else an uncompressed TIFF kept as raw data under the same number).
#include <windows.h>

#include <cstdint>
#include <memory>

#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/dib/dib_pixels.h"

namespace tanzelot {

namespace dib_result {
constexpr int kOk = 0;
constexpr int kNoMemory = 1;       // header or work buffer
constexpr int kNoPicture = 4;      // no picture could be had
constexpr int kNoSection = 255;    // refused size or depth, or no DIB section
}  // namespace dib_result

class CMyDibSection2 {
 public:
  CMyDibSection2() = default;
  virtual ~CMyDibSection2();
  CMyDibSection2(const CMyDibSection2&) = delete;
  CMyDibSection2& operator=(const CMyDibSection2&) = delete;

  int DestroyDib();
  // Keeps a bitmap of the same size and depth (0). Else a new one: 0, 1 (no memory for
  // the header), 255 (sizes <= 0, a depth other than 1, 4, 8, 16, 24, 32, pixel memory
  // of 2 GiB or more, or no DIB section); the object is empty after a failure.
  int CreateDib(int bits, int height, int width, int dpi);
  // Pixel x of picture line `line` (0 at the top); line -1 gives the start of the memory.
  uint8_t* LineAddress(int line, int x) const;
  // colour: a COLORREF with an optional alpha in the top byte.
  void Fill(COLORREF colour);
  // Stretches (0, 0, sourceWidth, sourceHeight) of the bitmap onto (0, 0, destWidth,
  // destHeight) of `dc` with a plain copy in the dc's stretch mode.
  void Draw(HDC dc, int destWidth, int destHeight, int sourceWidth, int sourceHeight) const;
  // Copies or blends `source` in at column x, line 0 (see DibComposite). 1 when the work
  // buffer could not be had (the composite runs anyway), else 0.
  int AlphaComposite(int x, int width, int height, const CMyDibSection2& source);
  // Fills the bitmap from picture `id` of the resource module (AfxGetResourceHandle).
  // A bitmap resource is copied into the existing bitmap, or a new one of `bits`; else
  // the TIFF raw data of that id. CreateDib's codes pass through; 4 when no bitmap.
  int LoadImageResource(int id, int bits);
  // 0 also when there is no such raw data; 4 for a file ParseTiff refuses.
  int LoadTiffResource(int id);

  HBITMAP bitmap() const { return bitmap_.get(); }
  const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(header_.get()); }
  uint8_t* pixels() const { return pixels_; }
  int width() const;
  int height() const;
  int bits() const;

 private:
  DibPixels View() const;

  tanz::UniqueBitmap bitmap_;
  std::unique_ptr<uint8_t[]> header_;
  uint8_t* pixels_ = nullptr;  // owned by the DIB section
  std::unique_ptr<uint8_t[]> workBuffer_;
};

}  // namespace tanzelot
