#pragma once
// Hue, saturation and lightness adjustment of 24-bit lines (R, G, B bytes), pixel by
// pixel. Each filter carries its own lightness table, so filters created on different
// threads (a page being scanned, the colour swatches of the adjustment panel) never
// change each other's output.
#include <array>
#include <cstdint>
#include <memory>

namespace tanzelot {

struct HslFilterParams {
  int32_t hue;         // -180..180 degrees
  int32_t saturation;  // -100..100
  int32_t lightness;   // -100..100
  int32_t bits;        // must be 24
  int32_t pixelsPerLine;
  int32_t lines;
  int32_t bytesPerLine;  // at least 3 x pixelsPerLine
};
static_assert(sizeof(HslFilterParams) == 28, "seven int32");

// Only the functions below touch these fields.
struct HslFilter {
  HslFilterParams params;
  std::array<uint8_t, 256> lightness;  // channel value -> value after the lightness step
  // The adjustment is a pure function of the pixel and costs dozens of double
  // operations, while a scanned page repeats its colours densely: recent results are
  // kept by colour (low 32 bits the input R | G << 8 | B << 16, high 32 bits the output
  // the same way; an empty slot holds a key no colour has). It changes no result, so
  // the filter still counts as unchanged by ApplyHslFilter.
  std::unique_ptr<uint64_t[]> cache;
  uint32_t cacheShift = 0;  // slot = (key * golden ratio) >> cacheShift
};

using HslFilterHandle = std::unique_ptr<HslFilter>;

// 3 when hue, saturation and lightness are all 0 or any is out of range, bits is not
// 24, a size is below 1 or bytesPerLine is less than 3 x pixelsPerLine; 2 without
// `out`; 1 when memory runs out. On success `out` holds the filter.
int CreateHslFilter(const HslFilterParams& params, HslFilterHandle* out);

// Adjusts the first pixelsPerLine pixels of `line` in place. 2 for a missing filter or
// line, 3 for values CreateHslFilter would refuse. A filter serves one thread at a
// time: it remembers recent colours (which never changes a result).
int ApplyHslFilter(const HslFilter* filter, uint8_t* line);

// Releases the filter (a null handle is allowed).
void FreeHslFilter(HslFilterHandle* filter);

// Sextant of an angle in degrees: 0 below 60, 1 from 60, ..., 5 from 300.
int32_t HueSextant(int32_t angle);
// The same for |angle|.
int32_t HueSextantOfMagnitude(int32_t angle);

// Channel value of the HLS model; h counts sextants of 60 degrees and is brought into
// 0..6 by one step of 6 first.
double HlsChannelValue(double m1, double m2, double h);

}  // namespace tanzelot
