#pragma once
// Uncompressed BMP files of 1, 8 and 24 bits per pixel with a 40-byte info header: the
// reader the image checker uses on whatever a transfer produced, and the writer the test
// host uses to turn memory-transfer strips into a file comparable with the others.
// No Windows headers: builds natively and in the Windows trees.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imagecheck {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// Palette entries a bit count implies: 2, 256, or 0 for 24 bits.
int PaletteEntriesFor(int bits);
// Bytes of one row rounded up to a multiple of 4.
size_t PaddedRowBytes(int32_t width, int bits);

// A BMP as read: rows held top-down (row 0 is the top of the picture), each
// PaddedRowBytes long, exactly as the file stores them apart from the order.
struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;          // always positive here
  int bits = 0;                // 1, 8 or 24
  bool storedBottomUp = true;  // false for a file with a negative height
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  std::vector<Rgb> palette;    // PaletteEntriesFor(bits) entries
  std::vector<uint8_t> rows;

  size_t stride() const { return PaddedRowBytes(width, bits); }
  const uint8_t* Row(int32_t y) const { return rows.data() + static_cast<size_t>(y) * stride(); }
  // The colour shown at (x, y), through the palette for 1 and 8 bits. x, y in range.
  Rgb ColourAt(int32_t x, int32_t y) const;
};

// Parses a whole file. Checks the signature, the file size and pixel offset fields
// against the header, the info header size, planes, bit count, compression, the image
// size field (0 or exact) and the palette size field (0 or exact); the pixel data must
// be present in full. On failure returns false and says why in `error`.
bool ReadBmp(const uint8_t* data, size_t size, BmpImage* image, std::string* error);

// A bottom-up BMP file from top-down rows `stride` bytes apart. 24-bit rows are R, G, B
// when `rgbOrder` (as memory transfers deliver them), else B, G, R. 1 and 8 bits get a
// grey palette (0 black). Resolution in dots per inch, written as pixels per metre.
// Empty for unsupported bits, sizes or a stride shorter than a row.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, int bits, int dpi, const uint8_t* topDownRows,
                             size_t stride, bool rgbOrder);

// Pixels per metre for a resolution in dots per inch: truncate(dpi x 1000 / 25.4).
int32_t PelsPerMeter(int dpi);

}  // namespace imagecheck
