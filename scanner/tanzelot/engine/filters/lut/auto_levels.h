#pragma once
// Automatic levels of the preview: a grey histogram of the image proposes the input
// black point, white point and gamma.
#include <cstdint>

namespace tanzelot {

// The histogram belongs to its caller (one per preview image or per call), so two
// threads computing levels never share counters.
struct LevelsHistogram {
  uint32_t counts[256] = {};
};

void ClearLevelsHistogram(LevelsHistogram* histogram);

struct AutoLevelsRecord {
  int32_t width;         // pixels
  int32_t bytesPerLine;
  int32_t height;
  int32_t lines;         // lines to add to the histogram in this call
  uint8_t compute;       // 1: compute the levels after adding
  int32_t bits;          // 8 or 24
  int32_t black;         // out
  double gamma;          // out
  int32_t white;         // out
};

// Adds record->lines lines of pixels (bytesPerLine apart; 24 bits read as 3 bytes per
// pixel, width pixels per line) to the histogram and, with compute, writes black,
// gamma and white. 3 for bits other than 8 and 24, an empty image (width or height not
// above 0), lines outside 0..height, or bytesPerLine shorter than the pixels; 2 for a
// null histogram or record, or null pixels with lines to add. With compute the peak
// bin of the histogram is moved as the levels need it, as the histogram has always
// been left.
int32_t ComputeAutoLevels(LevelsHistogram* histogram, AutoLevelsRecord* record,
                          const uint8_t* pixels);

}  // namespace tanzelot
