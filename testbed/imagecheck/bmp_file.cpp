/*
 * Reads and builds uncompressed BMP pictures of 1, 8 or 24 bits in memory. ReadBmp checks the
 * header fields against each other before it copies a pixel, then keeps the rows top-down whatever
 * their order in the data. MakeBmp goes the other way, from top-down rows to a bottom-up file.
 * Both take row padding and palette size from the same helpers, so a change there alters what is
 * accepted and what is produced.
 */
#include "testbed/imagecheck/bmp_file.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace imagecheck {
namespace {

// Larger pictures than any scan of the glass at 600 dpi are refused before allocation.
constexpr int32_t kMaxSide = 1 << 15;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Copies the bit pattern, so a negative height survives: FE FF FF FF reads as -2.
int32_t I32(const uint8_t* p) {
  const uint32_t u = U32(p);
  int32_t value;
  std::memcpy(&value, &u, sizeof value);
  return value;
}

// Neither Put function grows the vector; it must already reach past the field.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Returns false so that a check can report and leave in one statement; a null error drops the
// text.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool SupportedBits(int bits) { return bits == 1 || bits == 8 || bits == 24; }

}  // namespace

int PaletteEntriesFor(int bits) {
  switch (bits) {
    case 1: return 2;
    case 8: return 256;
    default: return 0;
  }
}

// Rounds bits up to bytes, then bytes up to a multiple of 4. Ten 1-bit pixels need 2 bytes and
// take 4; five 24-bit pixels need 15 and take 16.
size_t PaddedRowBytes(int32_t width, int bits) {
  const size_t row = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8;
  return (row + 3) & ~size_t{3};
}

// An inch is 25.4 mm, and the fraction is cut off: 300 dpi gives 11811.
int32_t PelsPerMeter(int dpi) { return static_cast<int32_t>(dpi * 1000 / 25.4); }

// Does no range check, so x and y must lie inside the picture.
Rgb BmpImage::ColourAt(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  switch (bits) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
      return palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 8:
      return palette[row[x]];
    default: {
      const uint8_t* p = row + 3 * static_cast<size_t>(x);
      // 24-bit pixels are stored blue, green, red.
      return Rgb{p[2], p[1], p[0]};
    }
  }
}

// *image is assigned only after every check has passed, so a failed read leaves it as it was.
bool ReadBmp(const uint8_t* data, size_t size, BmpImage* image, std::string* error) {
  if (size < kFileHeaderSize + kInfoHeaderSize) return Fail(error, "file too short for the headers");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "no BM signature");
  const uint32_t fileSize = U32(data + 2);
  const uint32_t offset = U32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  if (U32(info) != kInfoHeaderSize) return Fail(error, "info header size " + std::to_string(U32(info)) + ", not 40");
  const int32_t width = I32(info + 4);
  const int32_t rawHeight = I32(info + 8);
  const int bits = U16(info + 14);
  if (U16(info + 12) != 1) return Fail(error, "planes " + std::to_string(U16(info + 12)) + ", not 1");
  if (!SupportedBits(bits)) return Fail(error, "unsupported bit count " + std::to_string(bits));
  if (U32(info + 16) != 0) return Fail(error, "compressed (compression " + std::to_string(U32(info + 16)) + ")");
  // The smallest int32 has no positive counterpart, so it must be ruled out before std::abs sees
  // it.
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight == std::numeric_limits<int32_t>::min() ||
      std::abs(rawHeight) > kMaxSide) {
    return Fail(error, "bad size " + std::to_string(width) + "x" + std::to_string(rawHeight));
  }
  const int32_t height = std::abs(rawHeight);
  const size_t stride = PaddedRowBytes(width, bits);
  // The side limit bounds this product: 32768 x 32768 at 24 bits is 3221225472 bytes, which still
  // fits in 32 bits.
  const size_t imageBytes = stride * static_cast<size_t>(height);
  const uint32_t sizeImage = U32(info + 20);
  // Zero is accepted because an uncompressed BMP may leave this field empty; any other value must
  // match the padded rows.
  if (sizeImage != 0 && sizeImage != imageBytes) {
    return Fail(error, "image size field " + std::to_string(sizeImage) + ", rows need " + std::to_string(imageBytes));
  }
  const int entries = PaletteEntriesFor(bits);
  const uint32_t clrUsed = U32(info + 32);
  // Zero stands for the full palette of the bit depth. Shorter palettes are refused, so an 8-bit
  // pixel always has an entry.
  if (clrUsed != 0 && clrUsed != static_cast<uint32_t>(entries)) {
    return Fail(error, "palette size field " + std::to_string(clrUsed) + ", expected " + std::to_string(entries));
  }
  // Pixels must follow the palette directly, at 62, 1078 or 54 for 1, 8 or 24 bits.
  const size_t expectOffset = kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<size_t>(entries);
  if (offset != expectOffset) {
    return Fail(error, "pixel offset " + std::to_string(offset) + ", expected " + std::to_string(expectOffset));
  }
  if (fileSize != size) return Fail(error, "file size field " + std::to_string(fileSize) + ", file has " + std::to_string(size));
  if (size < expectOffset + imageBytes) {
    return Fail(error, "pixel data short: " + std::to_string(size - expectOffset) + " of " + std::to_string(imageBytes));
  }

  BmpImage out;
  out.width = width;
  out.height = height;
  out.bits = bits;
  out.storedBottomUp = rawHeight > 0;
  out.xPelsPerMeter = I32(info + 24);
  out.yPelsPerMeter = I32(info + 28);
  const uint8_t* pal = info + kInfoHeaderSize;
  // Palette entries take four bytes, blue first; the fourth is ignored.
  for (int i = 0; i < entries; ++i) out.palette.push_back(Rgb{pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]});
  out.rows.resize(imageBytes);
  const uint8_t* pixels = data + expectOffset;
  for (int32_t y = 0; y < height; ++y) {
    // In a bottom-up file of 3 rows, the top row y = 0 is stored row 2.
    const int32_t stored = out.storedBottomUp ? height - 1 - y : y;
    std::memcpy(out.rows.data() + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(stored) * stride, stride);
  }
  *image = std::move(out);
  return true;
}

// Returns an empty vector for arguments it can't use. The stride may be larger than a row needs,
// and the bytes in between are not read.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, int bits, int dpi, const uint8_t* topDownRows,
                             size_t stride, bool rgbOrder) {
  if (!SupportedBits(bits) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 7) / 8;
  if (stride < rowBytes || topDownRows == nullptr) return {};
  const int entries = PaletteEntriesFor(bits);
  const size_t padded = PaddedRowBytes(width, bits);
  const size_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<size_t>(entries);
  const size_t total = offset + padded * static_cast<size_t>(height);
  // The zero fill matters: it supplies the compression field, the fourth byte of each palette
  // entry and the padding after each row, none of which are written below.
  std::vector<uint8_t> out(total, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(total));
  Put32(out, 10, static_cast<uint32_t>(offset));
  const size_t info = kFileHeaderSize;
  Put32(out, info, kInfoHeaderSize);
  Put32(out, info + 4, static_cast<uint32_t>(width));
  Put32(out, info + 8, static_cast<uint32_t>(height));
  Put16(out, info + 12, 1);
  Put16(out, info + 14, static_cast<uint16_t>(bits));
  Put32(out, info + 20, static_cast<uint32_t>(padded * static_cast<size_t>(height)));
  Put32(out, info + 24, static_cast<uint32_t>(PelsPerMeter(dpi)));
  Put32(out, info + 28, static_cast<uint32_t>(PelsPerMeter(dpi)));
  Put32(out, info + 32, static_cast<uint32_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // Grey ramp from black to white: 0 and 255 for 1 bit, the index itself for 8 bits. With 24
    // bits the loop doesn't run, so the divisor is never -1.
    const uint8_t level = static_cast<uint8_t>(i * 255 / (entries - 1));
    std::memset(&out[info + kInfoHeaderSize + 4 * static_cast<size_t>(i)], level, 3);
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = topDownRows + static_cast<size_t>(y) * stride;
    // A positive height means bottom-up, so source row 0 goes to the last row of the file.
    uint8_t* dst = out.data() + offset + static_cast<size_t>(height - 1 - y) * padded;
    std::memcpy(dst, src, rowBytes);
    if (bits == 24 && rgbOrder) {
      // Swaps red and blue in the copy, leaving the caller's rows unchanged.
      for (size_t x = 0; x + 2 < rowBytes; x += 3) std::swap(dst[x], dst[x + 2]);
    }
  }
  return out;
}

}  // namespace imagecheck
