#include "scanner/tanzelot/engine/transfer/image_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "scanner/tanzelot/engine/memory/host_memory.h"
#include "scanner/tanzelot/engine/transfer/pixel_copy.h"

namespace tanzelot {
namespace {

constexpr int kOk = 0;
constexpr int kNoStorage = 1;
constexpr int kBadArgument = 2;
constexpr int kNotOneHostBlock = 3;

constexpr int kModeHostBlock = 1 << 0;
constexpr int kModePrivateBlock = 1 << 1;
constexpr int kModeBands = 1 << 2;

constexpr int kTurned = 4;  // orientation bit: stored width and height are the scanner's height and width

bool ValidBits(int bits) { return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 48; }

// Bytes of `pixels` pixels, padded to a multiple of 4.
uint64_t PaddedBytes(uint64_t pixels, int bits) { return ((pixels * static_cast<uint64_t>(bits) + 7) / 8 + 3) / 4 * 4; }

}  // namespace

struct WQ_MemBuffer::Impl {
  explicit Impl(HostMemory& hostMemory) : memory(hostMemory) {}

  HostMemory& memory;
  StoreLimits limits;

  Storage storage = Storage::kNone;
  void* hostHandle = nullptr;
  std::unique_ptr<uint8_t[]> privateBlock;
  std::unique_ptr<BandStorage> bands;
  uint8_t* base = nullptr;  // the block, or the view of the mapped band
  int mappedBand = -1;
  int bandCount = 0;
  int64_t bandUnits = 0;   // rows per band, or columns per band for turned pages
  int64_t bandStride = 0;  // bytes of one row inside a band

  int orientation = 0;
  int32_t width = 0;
  int32_t height = 0;
  int bits = 0;
  int resolution = 0;
  int paletteEntries = 0;
  int64_t headerSize = 0;
  int64_t stride = 0;
  bool swapRedBlue = true;
  bool bottomUp = true;

  bool turned() const { return (orientation & kTurned) != 0; }
  bool columnBands() const { return storage == Storage::kBands && turned(); }
  int64_t rowBytes() const { return (static_cast<int64_t>(width) * bits + 7) / 8; }
  int64_t PositionOf(int64_t logicalRow) const { return bottomUp ? height - 1 - logicalRow : logicalRow; }

  void Release() {
    if (storage == Storage::kHostBlock && hostHandle) {
      if (base) memory.Unlock(hostHandle);
      memory.Free(hostHandle);
    }
    if (bands) (void)bands->Unmap();
    bands.reset();  // closing a band file deletes it
    privateBlock.reset();
    Reset();
  }

  // Forgets the page without freeing anything (after a hand-over).
  void Reset() {
    storage = Storage::kNone;
    hostHandle = nullptr;
    base = nullptr;
    mappedBand = -1;
    bandCount = 0;
    bandUnits = 0;
    bandStride = 0;
    orientation = 0;
    width = height = 0;
    bits = resolution = paletteEntries = 0;
    headerSize = stride = 0;
  }

  // The start of band `index`; the header precedes the band's rows in the first one.
  uint8_t* MapBand(int index) {
    if (mappedBand == index) return base;
    base = nullptr;
    mappedBand = -1;
    if (!bands->Unmap()) return nullptr;
    base = bands->Map(index);
    if (base) mappedBand = index;
    return base;
  }

  // Stored row at `position` (0 is the first row in memory); nullptr when its band
  // cannot be mapped. Not for turned pages in bands.
  uint8_t* RowAt(int64_t position) {
    if (storage != Storage::kBands) return base + headerSize + position * stride;
    const int band = static_cast<int>(position / bandUnits);
    uint8_t* start = MapBand(band);
    if (!start) return nullptr;
    return start + (band == 0 ? headerSize : 0) + (position % bandUnits) * bandStride;
  }

  // The byte holding stored pixel (column, position) of a turned page in bands; nullptr
  // when its band cannot be mapped.
  uint8_t* BandPixelAt(int64_t column, int64_t position) {
    const int band = static_cast<int>(column / bandUnits);
    uint8_t* start = MapBand(band);
    if (!start) return nullptr;
    return start + (band == 0 ? headerSize : 0) + position * bandStride + (column % bandUnits) * bits / 8;
  }

  int Allocate(int mode, uint64_t total);
  int AllocateBands(uint64_t rowStride);
  int WriteRow(const uint8_t* data, int64_t row);
  int ReadRows(uint8_t* dest, int64_t firstRow, int64_t count, size_t destStride);
};

int WQ_MemBuffer::Impl::Allocate(int mode, uint64_t total) {
  if (total <= limits.maxBlockBytes && total <= SIZE_MAX) {
    const auto bytes = static_cast<size_t>(total);
    if (mode & kModeHostBlock) {
      void* handle = memory.Allocate(bytes);
      if (handle) {
        size_t lockedBytes = 0;
        auto* data = static_cast<uint8_t*>(memory.Lock(handle, &lockedBytes));
        if (!data || lockedBytes < bytes) {
          if (data) memory.Unlock(handle);
          memory.Free(handle);
          return kNoStorage;
        }
        std::memset(data, 0, bytes);  // bits are written into a cleared page
        storage = Storage::kHostBlock;
        hostHandle = handle;
        base = data;
        return kOk;
      }
    }
    if ((mode & kModePrivateBlock) && limits.privateBlock) {
      privateBlock.reset(new (std::nothrow) uint8_t[bytes]());
      if (privateBlock) {
        storage = Storage::kPrivateBlock;
        base = privateBlock.get();
        return kOk;
      }
    }
  }
  if (!(mode & kModeBands)) return kNoStorage;
  return AllocateBands(static_cast<uint64_t>(stride));
}

int WQ_MemBuffer::Impl::AllocateBands(uint64_t rowStride) {
  const auto header = static_cast<uint64_t>(headerSize);
  if (limits.bandFileBytes <= header || limits.maxBandFiles <= 0) return kNoStorage;
  const uint64_t room = limits.bandFileBytes - header;
  uint64_t units = 0;      // rows or columns to spread over the bands
  uint64_t perBand = 0;    // of them in one band
  uint64_t bandBytes = 0;  // one band without the header
  uint64_t rowInBand = 0;
  if (!turned()) {
    units = static_cast<uint64_t>(height);
    perBand = std::min(room / rowStride, units);
    bandBytes = perBand * rowStride;
    rowInBand = rowStride;
  } else {
    // Vertical bands, so that one scanner row (a stored column) touches one band.
    units = static_cast<uint64_t>(width);
    const uint64_t columnStride = PaddedBytes(static_cast<uint64_t>(height), bits);
    if (bits == 1) {
      perBand = std::min(room / static_cast<uint64_t>(height), units);
      perBand = (perBand + 31) / 32 * 32;  // whole bytes of every row in every band
    } else {
      perBand = std::min(room / columnStride, units);
    }
    bandBytes = perBand * columnStride;
    rowInBand = perBand * static_cast<uint64_t>(bits) / 8;
  }
  if (perBand == 0) return kNoStorage;  // not even one row (or column) fits a band file
  const uint64_t count = (units + perBand - 1) / perBand;
  if (count > static_cast<uint64_t>(limits.maxBandFiles)) return kNoStorage;
  BandStorageFactory factory = limits.bandStorage ? limits.bandStorage : CurrentBandStorageFactory();
  std::unique_ptr<BandStorage> made = factory();
  if (!made || !made->Create(static_cast<int>(count), header + bandBytes, bandBytes)) return kNoStorage;
  bands = std::move(made);
  storage = Storage::kBands;
  bandCount = static_cast<int>(count);
  bandUnits = static_cast<int64_t>(perBand);
  bandStride = static_cast<int64_t>(rowInBand);
  return MapBand(0) ? kOk : kNoStorage;
}

int WQ_MemBuffer::Impl::WriteRow(const uint8_t* data, int64_t row) {
  const int64_t pixelBytes = bits / 8;
  if (!turned()) {
    // A scanner row is one stored row, forwards or backwards.
    const int64_t logical = orientation == 0 || orientation == 1 ? row : height - 1 - row;
    const bool backwards = orientation == 1 || orientation == 2;
    uint8_t* dest = RowAt(PositionOf(logical));
    if (!dest) return kNoStorage;
    const int64_t last = width - 1;
    if (bits == 1) {
      if (backwards) {
        CopyBits(width, dest + last / 8, data, 1, static_cast<uint8_t>(0x80 >> (last % 8)), -1, 0x80);
      } else {
        CopyBits(width, dest, data, 1, 0x80, 1, 0x80);
      }
    } else {
      const bool swap = swapRedBlue;
      if (backwards) {
        CopyPixels(bits, data, width, dest + last * pixelBytes, -pixelBytes, pixelBytes, swap);
      } else {
        CopyPixels(bits, data, width, dest, pixelBytes, pixelBytes, swap);
      }
    }
    return kOk;
  }
  // A scanner row is one stored column: scanner pixel x lands in logical row x (modes 6,
  // 7) or height - 1 - x (modes 4, 5), so positions move by one row per pixel.
  const int64_t column = orientation == 4 || orientation == 7 ? row : width - 1 - row;
  const bool downwards = orientation == 6 || orientation == 7;
  const int64_t firstPosition = PositionOf(downwards ? 0 : height - 1);
  const int64_t direction = downwards == bottomUp ? -1 : 1;  // stored positions per scanner pixel
  const int64_t step = direction * (columnBands() ? bandStride : stride);
  uint8_t* first = nullptr;
  int64_t inBand = column;
  if (columnBands()) {
    first = BandPixelAt(column, firstPosition);
    inBand = column % bandUnits;
  } else {
    uint8_t* start = RowAt(firstPosition);
    first = start ? start + column * bits / 8 : nullptr;
  }
  if (!first) return kNoStorage;
  if (bits == 1) {
    CopyBits(height, first, data, 1, static_cast<uint8_t>(0x80 >> (inBand % 8)), static_cast<ptrdiff_t>(step), 0x80);
  } else {
    CopyPixels(bits, data, height, first, static_cast<ptrdiff_t>(step), pixelBytes, swapRedBlue);
  }
  return kOk;
}

int WQ_MemBuffer::Impl::ReadRows(uint8_t* dest, int64_t firstRow, int64_t count, size_t destStride) {
  const auto bytes = static_cast<size_t>(rowBytes());
  if (!columnBands()) {
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* source = RowAt(PositionOf(firstRow + i));
      if (!source) return kNoStorage;
      std::memcpy(dest + static_cast<size_t>(i) * destStride, source, bytes);
    }
    return kOk;
  }
  // Each row is spread over every band: gather band by band, one view at a time.
  for (int band = 0; band < bandCount; ++band) {
    const size_t offset = static_cast<size_t>(band) * static_cast<size_t>(bandStride);
    const size_t part = std::min(static_cast<size_t>(bandStride), bytes - offset);
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* source = BandPixelAt(static_cast<int64_t>(band) * bandUnits, PositionOf(firstRow + i));
      if (!source) return kNoStorage;
      std::memcpy(dest + static_cast<size_t>(i) * destStride + offset, source, part);
    }
  }
  return kOk;
}

WQ_MemBuffer::WQ_MemBuffer(HostMemory& memory) : impl_(std::make_unique<Impl>(memory)) {}

WQ_MemBuffer::~WQ_MemBuffer() { impl_->Release(); }

int WQ_MemBuffer::Create(int orientation, int32_t width, int32_t height, int bitsPerPixel, int resolution, int mode) {
  Impl& s = *impl_;
  s.Release();
  if (orientation < 0 || orientation > 7 || width <= 0 || height <= 0 || !ValidBits(bitsPerPixel) || resolution < 0) {
    return kBadArgument;
  }
  s.orientation = orientation;
  s.width = width;
  s.height = height;
  s.bits = bitsPerPixel;
  s.resolution = resolution;
  s.paletteEntries = PaletteEntriesOf(bitsPerPixel);
  s.headerSize = 40 + 4 * s.paletteEntries;
  s.swapRedBlue = true;
  s.bottomUp = true;
  // At most 2^31 pixels x 48 bits: the stride fits in 64 bits; the page may not.
  const uint64_t stride = PaddedBytes(static_cast<uint64_t>(width), bitsPerPixel);
  const uint64_t header = static_cast<uint64_t>(s.headerSize);
  if (stride > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max()) ||
      stride > (std::numeric_limits<uint64_t>::max() - header) / static_cast<uint64_t>(height)) {
    s.Release();
    return kNoStorage;
  }
  s.stride = static_cast<int64_t>(stride);
  const int status = s.Allocate(mode, stride * static_cast<uint64_t>(height) + header);
  if (status != kOk) {
    s.Release();
    return status;
  }
  InitBitmapInfoHeader(width, resolution, height, bitsPerPixel, s.base);
  SetGrayPalette(s.base);
  return kOk;
}

int WQ_MemBuffer::WriteRow(const uint8_t* data, int32_t row) {
  Impl& s = *impl_;
  if (s.storage == Storage::kNone || !data) return kBadArgument;
  const int32_t scannerRows = s.turned() ? s.width : s.height;
  if (row < 0 || row >= scannerRows) return kBadArgument;
  return s.WriteRow(data, row);
}

int WQ_MemBuffer::ReadRows(uint8_t* dest, int32_t firstRow, int32_t count, size_t destStride) {
  Impl& s = *impl_;
  if (s.storage == Storage::kNone || firstRow < 0 || count < 0 ||
      static_cast<int64_t>(firstRow) + count > s.height) {
    return kBadArgument;
  }
  if (count == 0) return kOk;
  if (!dest || (count > 1 && destStride < static_cast<size_t>(s.rowBytes()))) return kBadArgument;
  return s.ReadRows(dest, firstRow, count, destStride);
}

const uint8_t* WQ_MemBuffer::Header() {
  Impl& s = *impl_;
  if (s.storage == Storage::kNone) return nullptr;
  return s.storage == Storage::kBands ? s.MapBand(0) : s.base;
}

int WQ_MemBuffer::DetachHandle(void** handle) {
  Impl& s = *impl_;
  if (!handle) return kBadArgument;
  *handle = nullptr;
  if (s.storage != Storage::kHostBlock) return kNotOneHostBlock;
  s.memory.Unlock(s.hostHandle);
  *handle = s.hostHandle;
  s.Reset();
  return kOk;
}

void WQ_MemBuffer::Free() { impl_->Release(); }

void WQ_MemBuffer::SetSwapFlags(bool swapRedBlue, bool bottomUp) {
  impl_->swapRedBlue = swapRedBlue;
  impl_->bottomUp = bottomUp;
}

void WQ_MemBuffer::SetLimits(const StoreLimits& limits) { impl_->limits = limits; }

WQ_MemBuffer::Storage WQ_MemBuffer::storage() const { return impl_->storage; }

int32_t WQ_MemBuffer::width() const { return impl_->width; }
int32_t WQ_MemBuffer::height() const { return impl_->height; }
int WQ_MemBuffer::bitsPerPixel() const { return impl_->bits; }
int WQ_MemBuffer::paletteEntries() const { return impl_->paletteEntries; }
size_t WQ_MemBuffer::headerSize() const { return static_cast<size_t>(impl_->headerSize); }
size_t WQ_MemBuffer::rowStride() const { return static_cast<size_t>(impl_->stride); }

}  // namespace tanzelot
