/*
 * Holds a DIB section together with its header and a pointer to its pixels, and keeps the three in
 * step: CreateDib sets them together after the last step that can fail, DestroyDib clears them
 * together. Byte work goes through View() to the DibPixels functions, while stretching and
 * resource copies go through GDI. GDI batches its drawing, so the methods that write pixels flush
 * first; LineAddress does not, and its callers have to do so after drawing with GDI.
 */
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"

#include <algorithm>
#include <new>

#include "common/framework/win_app.h"
#include "common/win/gdi_scope.h"
#include "scanner/tanzelot/engine/transfer/image_store.h"
#include "scanner/tanzelot/ui/dib/tiff_image.h"

namespace tanzelot {
namespace {

constexpr size_t kWorkBufferBytes = 65536;
constexpr int kBitmapResourceDpi = 96;
const LPCSTR kRawData = MAKEINTRESOURCEA(10);  // RT_RCDATA, in its ANSI form

const BITMAPINFOHEADER& InfoHeader(const uint8_t* header) {
  return *reinterpret_cast<const BITMAPINFOHEADER*>(header);
}

// The bitmap a resource module holds under `id`, with its size.
struct LoadedBitmap {
  tanz::UniqueBitmap bitmap;
  BITMAP size{};
};

// A non-null bitmap comes with a valid size, because a handle whose size cannot be read is
// released again. Otherwise the result is empty, which sends LoadImageResource on to the TIFF
// data.
LoadedBitmap LoadBitmapResource(HINSTANCE module, int id) {
  LoadedBitmap loaded;
  if (module == nullptr || id == 0) return loaded;
  loaded.bitmap.reset(static_cast<HBITMAP>(
      LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (loaded.bitmap && GetObjectA(loaded.bitmap.get(), sizeof(loaded.size), &loaded.size) == 0) {
    loaded.bitmap.reset();
  }
  return loaded;
}

}  // namespace

CMyDibSection2::~CMyDibSection2() { DestroyDib(); }

int CMyDibSection2::DestroyDib() {
  bitmap_.reset();
  header_.reset();
  // The memory went with the section, so the pointer must not outlive it.
  pixels_ = nullptr;
  workBuffer_.reset();
  return dib_result::kOk;
}

int CMyDibSection2::width() const { return header_ ? InfoHeader(header_.get()).biWidth : 0; }
int CMyDibSection2::height() const { return header_ ? InfoHeader(header_.get()).biHeight : 0; }
int CMyDibSection2::bits() const { return header_ ? InfoHeader(header_.get()).biBitCount : 0; }

DibPixels CMyDibSection2::View() const { return DibPixels{pixels_, width(), height(), bits()}; }

int CMyDibSection2::CreateDib(int bits, int height, int width, int dpi) {
  // The kept bitmap retains its pixels and its resolution; dpi is not compared.
  if (bitmap_ && width == this->width() && height == this->height() && bits == this->bits()) {
    return dib_result::kOk;
  }
  // Comes before the size check, so that a refused size also leaves the object empty.
  DestroyDib();
  // A negative height would make a top-down section that LineAddress addresses outside.
  if (!DibSizeAccepted(bits, height, width)) return dib_result::kNoSection;

  // Header and palette share one block, as BITMAPINFO expects: 256 entries would take 40 + 4 * 256
  // = 1064 bytes.
  const size_t headerBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * PaletteEntriesOf(bits);
  std::unique_ptr<uint8_t[]> header(new (std::nothrow) uint8_t[headerBytes]());
  if (!header) return dib_result::kNoMemory;
  InitBitmapInfoHeader(width, dpi, height, bits, header.get());
  SetGrayPalette(header.get());

  // The new section stays in locals until it is known to be usable, so an early return releases it
  // and the members remain empty.
  void* pixels = nullptr;
  tanz::WindowDc screen(nullptr);
  tanz::UniqueBitmap bitmap(CreateDIBSection(screen.get(), reinterpret_cast<const BITMAPINFO*>(header.get()),
                                             DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (!bitmap || pixels == nullptr) return dib_result::kNoSection;
  bitmap_ = std::move(bitmap);
  header_ = std::move(header);
  pixels_ = static_cast<uint8_t*>(pixels);
  return dib_result::kOk;
}

uint8_t* CMyDibSection2::LineAddress(int line, int x) const { return DibLineAddress(View(), line, x); }

void CMyDibSection2::Fill(COLORREF colour) {
  GdiFlush();  // GDI may still be drawing into the section
  DibFill(View(), colour);
}

void CMyDibSection2::Draw(HDC dc, int destWidth, int destHeight, int sourceWidth, int sourceHeight) const {
  if (!bitmap_ || dc == nullptr) return;
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  // Declared after the memory DC and therefore destroyed before it, while the DC still exists.
  tanz::ScopedSelectObject select(memory.get(), bitmap_.get());
  StretchBlt(dc, 0, 0, destWidth, destHeight, memory.get(), 0, 0, sourceWidth, sourceHeight, SRCCOPY);
}

int CMyDibSection2::AlphaComposite(int x, int width, int height, const CMyDibSection2& source) {
  int result = dib_result::kOk;
  if (!workBuffer_) {
    workBuffer_.reset(new (std::nothrow) uint8_t[kWorkBufferBytes]);
    if (!workBuffer_) result = dib_result::kNoMemory;
  }
  GdiFlush();
  DibComposite(View(), x, width, height, source.View());
  return result;
}

int CMyDibSection2::LoadImageResource(int id, int bits) {
  const HINSTANCE module = tanz::AfxGetResourceHandle();
  LoadedBitmap picture = LoadBitmapResource(module, id);
  if (picture.bitmap) {
    // An existing bitmap keeps its size and depth, and `bits` is then ignored. A larger picture is
    // cut at the right and bottom; a smaller one leaves the remaining pixels as they were.
    if (!bitmap_) {
      const int created = CreateDib(bits, picture.size.bmHeight, picture.size.bmWidth, kBitmapResourceDpi);
      if (created != dib_result::kOk) return created;
    }
    tanz::WindowDc screen(nullptr);
    tanz::UniqueCreatedDc from(CreateCompatibleDC(screen.get()));
    tanz::UniqueCreatedDc to(CreateCompatibleDC(screen.get()));
    if (from && to) {
      tanz::ScopedSelectObject selectFrom(from.get(), picture.bitmap.get());
      tanz::ScopedSelectObject selectTo(to.get(), bitmap_.get());
      BitBlt(to.get(), 0, 0, std::min<int>(width(), picture.size.bmWidth),
             std::min<int>(height(), picture.size.bmHeight), from.get(), 0, 0, SRCCOPY);
      // Completes the copy before anyone reads the section through pixels() or LineAddress.
      GdiFlush();
    }
  } else if (id != 0) {
    // Unlike the branch above, this one replaces a bitmap whose size or depth differs from the
    // TIFF's.
    const int loaded = LoadTiffResource(id);
    if (loaded != dib_result::kOk) return loaded;
  }
  // LoadTiffResource reports success when there is no raw data, so an object that was empty before
  // is caught here. One that already had a bitmap keeps it and returns 0.
  return bitmap_ ? dib_result::kOk : dib_result::kNoPicture;
}

int CMyDibSection2::LoadTiffResource(int id) {
  const HINSTANCE module = tanz::AfxGetResourceHandle();
  HRSRC found = module != nullptr ? FindResourceA(module, MAKEINTRESOURCEA(id), kRawData) : nullptr;
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  // Resource memory belongs to the module, so there is nothing to free.
  const auto* data = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (data == nullptr) return dib_result::kOk;

  TiffImageInfo info;
  const int parsed = ParseTiff(data, SizeofResource(module, found), &info);
  if (parsed != tiff_result::kOk) return parsed;
  const int created = CreateDib(info.bitsPerPixel, info.height, info.width, info.xResolution);
  if (created != dib_result::kOk) return created;

  // ParseTiff checked that every row lies inside the resource.
  GdiFlush();
  // Source rows are packed while section lines are padded to 4 bytes: five 24-bit pixels advance
  // the source by 15 bytes and the section by 16. Hence the two addresses are stepped separately.
  const uint64_t rowBytes = TiffRowBytes(info);
  const uint8_t* row = data + static_cast<uint32_t>(info.stripOffset);
  for (int i = 0; i < info.height; ++i, row += rowBytes) {
    // The answer depends on samplesPerPixel alone, so a refusal comes at the first row, before any
    // pixel is written.
    if (!ConvertTiffRow(row, LineAddress(i, 0), info.width, info.samplesPerPixel)) break;
  }
  return dib_result::kOk;
}

}  // namespace tanzelot
