#pragma once
// Reading of the uncompressed single-image TIFF pictures that the resource library
// keeps as raw data, and the conversion of their rows into bitmap lines. Portable: the
// bitmap itself lives in my_dib_section2_win.
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// What ParseTiff found; all 0 before it runs.
struct TiffImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t xResolution = 0;
  int32_t yResolution = 0;
  int32_t bitsPerPixel = 0;      // the sum of the bits per sample
  int32_t samplesPerPixel = 0;
  int32_t stripOffset = 0;       // first strip, from the start of the data
  int32_t compression = 0;
};
static_assert(sizeof(TiffImageInfo) == 32, "eight 32-bit values");

namespace tiff_result {
constexpr int kOk = 0;
constexpr int kUnsupported = 4;  // not a file we can read (also damaged ones)
}  // namespace tiff_result

// Directories hold at most this many entries; larger ones are refused.
constexpr int kTiffMaxEntries = 32;

// Reads the header and the one directory of `size` bytes at `data` into `info`. 0, or 4
// when the data is not an uncompressed single-image file, when a directory, value or
// the strip's rows lie beyond `size`, or when an RGB(A) file has other than 8 bits per
// sample. A zero denominator gives resolution 0.
int ParseTiff(const uint8_t* data, size_t size, TiffImageInfo* info);

// Bytes of one unpadded source row: (bits x width + 7) / 8; 0 for sizes <= 0.
uint64_t TiffRowBytes(const TiffImageInfo& info);

// Converts one source row of `width` pixels into bitmap order. 3 samples: RGB to BGR;
// 4 samples (premultiplied alpha): BGR divided by alpha (clamped to 255) then alpha,
// all 0 when alpha is 0. Returns false (dest untouched) for other sample counts.
bool ConvertTiffRow(const uint8_t* source, uint8_t* dest, int32_t width, int samplesPerPixel);

}  // namespace tanzelot
