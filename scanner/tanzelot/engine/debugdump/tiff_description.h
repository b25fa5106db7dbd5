#pragma once
// What the file scanner takes from a TIFF file: a single little-endian image directory
// of at most 32 entries, its size, bits per pixel, resolutions and where its rows start.
// The file comes from outside, so every offset is checked against the file's size.
#include <cstdint>
#include <cstdio>

namespace tanzelot {

constexpr int kMaxTiffEntries = 32;

struct TiffDescription {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dpiX = 0;
  int32_t dpiY = 0;
  int32_t bits = 0;        // per pixel: the sum of the BitsPerSample values
  int64_t dataOffset = 0;  // first strip; the rows follow as one block
  int64_t bytesPerLine = 0;
  int64_t fileSize = 0;    // the rows are checked against it when a page starts
};

// Whether the file scanner reads this many bits per pixel: 1, 8, 16, 24, 48.
bool IsFileScannerBitDepth(int32_t bits);

// Reads the description from the start of `file`. 2 for a file that is not a
// single-image little-endian TIFF with at most 32 entries, a value outside the file, a
// zero size, resolution or denominator, another bit depth, or rows whose byte sizes do
// not fit 32 bits; 3 when a read or seek fails (a missing or short file).
int ReadTiffDescription(std::FILE* file, TiffDescription* description);

}  // namespace tanzelot
