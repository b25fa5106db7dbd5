#pragma once
// The logo picture: a BMP file kept without its 14-byte file header (info header, colour
// table, pixels), as the preview's DrawDib call and the printed page's stretched copy take
// it. The check here decides whether the bytes may be handed to them at all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fax {

struct LogoBitmap {
  std::vector<std::uint8_t> block;  // the file after its 14-byte header
  std::size_t pixelOffset = 0;      // where the pixels start inside `block`
  std::size_t imageSize = 0;        // pixel bytes from pixelOffset to the end of `block`
  int width = 0;                    // pixels
  int height = 0;                   // pixels, always positive (top-down rows are allowed)
  int bitsPerPixel = 0;
};

// Bytes of one pixel row: rows are padded to 32 bits.
std::uint64_t BitmapStride(std::uint64_t width, std::uint64_t bitsPerPixel);

// The logo of a whole BMP file, or nothing when the file is not one that can be drawn
// safely: no "BM", an info header reaching beyond the file, width <= 0, height 0, a pixel
// depth other than 1, 4, 8, 16, 24 or 32, compression other than none (or bit fields at
// 16 and 32 bits), a colour table beyond the pixels, or fewer pixel bytes than the rows
// need. The pixels are the last image-size bytes of the file; an image size of 0 is
// replaced by stride x height.
std::optional<LogoBitmap> CheckLogoBitmap(const std::uint8_t* file, std::size_t fileSize);

}  // namespace fax
