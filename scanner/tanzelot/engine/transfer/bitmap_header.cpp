/*
 * Builds the 40-byte bitmap header and grey palette that sit in front of a page's pixel rows.
 * InitBitmapInfoHeader fills the header and SetGrayPalette then reads the bit count back from
 * those bytes, so it must run second. Both take the palette length from PaletteEntriesOf, which
 * keeps the colour count in the header equal to the entries written.
 */
#include <cstdint>
#include <limits>

#include "scanner/tanzelot/engine/transfer/image_store.h"

namespace tanzelot {
namespace {

// BITMAPINFOHEADER field offsets; the header is written byte by byte, little-endian.
constexpr size_t kBiSize = 0, kBiWidth = 4, kBiHeight = 8, kBiPlanes = 12, kBiBitCount = 14, kBiCompression = 16,
                 kBiSizeImage = 20, kBiXPelsPerMeter = 24, kBiYPelsPerMeter = 28, kBiClrUsed = 32,
                 kBiClrImportant = 36, kHeaderBytes = 40;

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

}  // namespace

int PaletteEntriesOf(int bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

void InitBitmapInfoHeader(int32_t width, int dpi, int32_t height, int bitCount, uint8_t* header) {
  // Rows round up to whole bytes, then to a multiple of 4: 10 pixels of 24 bits take 30 bytes and
  // a stride of 32.
  const int64_t rowBytes = (static_cast<int64_t>(width) * bitCount + 7) / 8;
  const int64_t stride = (rowBytes + 3) / 4 * 4;
  const int64_t image = stride * height;
  // dpi x 1000 / 25.4 in integers, so that 254 dpi gives exactly 10000.
  int64_t perMetre = static_cast<int64_t>(dpi) * 10000 / 254;
  // 300 dpi gives 11811; a huge dpi is held at the largest value the signed field can carry.
  if (perMetre > std::numeric_limits<int32_t>::max()) perMetre = std::numeric_limits<int32_t>::max();
  Put32(header + kBiSize, kHeaderBytes);
  Put32(header + kBiWidth, static_cast<uint32_t>(width));
  Put32(header + kBiHeight, static_cast<uint32_t>(height));
  Put16(header + kBiPlanes, 1);
  Put16(header + kBiBitCount, static_cast<uint32_t>(bitCount));
  Put32(header + kBiCompression, 0);
  // 0 ("work it out") rather than a truncated size when the image outgrows the field.
  Put32(header + kBiSizeImage, image >= 0 && image <= 0xFFFFFFFFll ? static_cast<uint32_t>(image) : 0);
  Put32(header + kBiXPelsPerMeter, static_cast<uint32_t>(perMetre));
  Put32(header + kBiYPelsPerMeter, static_cast<uint32_t>(perMetre));
  Put32(header + kBiClrUsed, static_cast<uint32_t>(PaletteEntriesOf(bitCount)));
  Put32(header + kBiClrImportant, 0);
}

void SetGrayPalette(uint8_t* header) {
  const int bitCount = header[kBiBitCount] | header[kBiBitCount + 1] << 8;
  const int entries = PaletteEntriesOf(bitCount);
  uint8_t* palette = header + kHeaderBytes;
  for (int i = 0; i < entries; ++i) {
    // The levels span 0 to 255 exactly: 2 entries give 0 and 255, 16 entries go up in steps of 17.
    // With no palette the loop never runs, so the divisor is never -1.
    const auto level = static_cast<uint8_t>(i * 255 / (entries - 1));
    palette[4 * i] = level;
    palette[4 * i + 1] = level;
    palette[4 * i + 2] = level;
    palette[4 * i + 3] = 0;
  }
}

}  // namespace tanzelot
