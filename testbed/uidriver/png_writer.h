#pragma once
// A tiny PNG encoder for test screenshots: 8-bit RGB, no interlace, every row with
// filter 0, the zlib stream of stored (uncompressed) deflate blocks. Large files, no
// library needed; any PNG reader opens them.
#include <cstdint>
#include <string>
#include <vector>

namespace testbed {

// Rows from top to bottom, three bytes (red, green, blue) per pixel, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The whole file; empty when the image has no pixels or its sizes do not match.
std::vector<uint8_t> EncodePng(const RgbImage& image);

// false when the image cannot be encoded or the file cannot be written completely.
bool WritePngFile(const std::string& path, const RgbImage& image);

}  // namespace testbed
