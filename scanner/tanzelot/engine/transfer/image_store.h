#pragma once
// One page as a packed device-independent bitmap (BITMAPINFOHEADER, grey palette, rows)
// while a transfer collects it. Written one scanner row at a time in one of eight
// orientations, so the page never needs a second copy. Kept in one block of host
// memory (a native transfer hands that block to the host), in one private block, or in
// banded temporary files for pages that fit neither.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scanner/tanzelot/engine/transfer/band_storage.h"

namespace tanzelot {

class HostMemory;

namespace store_mode {
constexpr int kHostBlock = 1;         // one block of host memory, nothing else
constexpr int kAnyStorage = 0xFFFF;   // host block, private block or temporary files
}  // namespace store_mode

// Where a store may keep its page. The defaults are the product's; tests shrink them to
// reach the band files with small pages.
struct StoreLimits {
  uint64_t maxBlockBytes = 0x7FFFFFFF;      // one host or private block: pages below 2 GiB
  uint64_t bandFileBytes = 16u << 20;       // one band file, the header included
  int maxBandFiles = 512;
  bool privateBlock = true;                 // a private block may stand in for the host block
  BandStorageFactory bandStorage = nullptr; // null: the installed factory
};

class WQ_MemBuffer {
 public:
  // `memory` (not owned) serves host blocks; it must outlive the store.
  explicit WQ_MemBuffer(HostMemory& memory);
  virtual ~WQ_MemBuffer();
  WQ_MemBuffer(const WQ_MemBuffer&) = delete;
  WQ_MemBuffer& operator=(const WQ_MemBuffer&) = delete;

  // Frees any earlier page. Orientation 0-7; width and height are the stored page's
  // (already exchanged for turned pages); bits 1, 8, 16, 24 or 48. 0, 1 when no storage
  // can be had, 2 for bad arguments (also width or height <= 0).
  int Create(int orientation, int32_t width, int32_t height, int bitsPerPixel, int resolution, int mode);
  // Writes scanner row `row` (width in the scanner's direction) in the store's
  // orientation. 0, 2 for a row outside the page.
  int WriteRow(const uint8_t* data, int32_t row);
  // Copies `count` stored rows from `firstRow` (logical, after the bottom-up mapping),
  // (width x bits + 7) / 8 bytes each, `destStride` apart (2 when rows would overlap).
  int ReadRows(uint8_t* dest, int32_t firstRow, int32_t count, size_t destStride);
  // The BITMAPINFOHEADER (40 bytes) followed by the palette; null without a page. For a
  // page in bands, valid until the next WriteRow or ReadRows.
  const uint8_t* Header();
  // Hands the host block to the caller (who then owns it); 3 when the page is not one
  // host block (nothing changes then).
  int DetachHandle(void** handle);
  void Free();
  // 24/48-bit samples stored blue-first, rows stored bottom-up: both on after Create.
  void SetSwapFlags(bool swapRedBlue, bool bottomUp);
  // Applies from the next Create.
  void SetLimits(const StoreLimits& limits);
  // Where the page is kept.
  enum class Storage { kNone, kHostBlock, kPrivateBlock, kBands };
  Storage storage() const;

  int32_t width() const;
  int32_t height() const;
  int bitsPerPixel() const;
  int paletteEntries() const;
  size_t headerSize() const;   // 40 + 4 x palette entries
  size_t rowStride() const;    // stored row bytes, a multiple of 4

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Bitmap header helpers, shared with the dialogs' bitmaps. `header` is at least 40
// bytes (plus 4 per palette entry for SetGrayPalette).
int PaletteEntriesOf(int bitCount);
void InitBitmapInfoHeader(int32_t width, int dpi, int32_t height, int bitCount, uint8_t* header);
void SetGrayPalette(uint8_t* header);

}  // namespace tanzelot
