/*
 * Collects a grey histogram over one or more calls and derives black, white and gamma from the
 * bins where the running count passes 1, 50 and 99 percent. Callers clear the histogram before a
 * new image, add its lines in portions and set compute on the last one.
 */
#include "scanner/tanzelot/engine/filters/lut/auto_levels.h"

#include <cmath>
#include <cstddef>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace tanzelot {

namespace {

// The first bin in [from, to] with the largest count, starting from bin 128 with
// count 0 (so an empty range answers 128).
int FirstLargestBin(const uint32_t* counts, int from, int to) {
  int peak = 128;
  uint32_t largest = 0;
  for (int i = from; i <= to; ++i) {
    if (counts[i] > largest) {
      largest = counts[i];
      peak = i;
    }
  }
  return peak;
}

void AddLines(uint32_t* counts, const AutoLevelsRecord& r, const uint8_t* pixels) {
  const size_t stride = static_cast<size_t>(r.bytesPerLine);
  const size_t width = static_cast<size_t>(r.width);
  for (int32_t y = 0; y < r.lines; ++y) {
    const uint8_t* line = pixels + stride * static_cast<size_t>(y);
    if (r.bits == 24) {
      for (size_t x = 0; x < width; ++x) {
        const uint8_t* p = line + 3 * x;
        // The weights add up to 10, so the bin stays within 0..255: bytes 200, 100, 50 give 1250 /
        // 10 = 125.
        ++counts[(3 * p[0] + 6 * p[1] + p[2]) / 10];
      }
    } else {
      for (size_t x = 0; x < width; ++x) ++counts[line[x]];
    }
  }
}

}  // namespace

void ClearLevelsHistogram(LevelsHistogram* histogram) {
  if (!histogram) return;
  for (uint32_t& count : histogram->counts) count = 0;
}

int32_t ComputeAutoLevels(LevelsHistogram* histogram, AutoLevelsRecord* record,
                          const uint8_t* pixels) {
  if (!histogram || !record) return lut_status::kBadArgument;
  AutoLevelsRecord& r = *record;
  if (r.bits != 24 && r.bits != 8) return lut_status::kOutOfRange;
  if (r.width <= 0 || r.height <= 0) return lut_status::kOutOfRange;
  if (r.lines < 0 || r.lines > r.height) return lut_status::kOutOfRange;
  const int64_t pixelBytes = r.bits == 24 ? 3 : 1;
  if (static_cast<int64_t>(r.bytesPerLine) < pixelBytes * r.width) {
    return lut_status::kOutOfRange;
  }
  // With lines at 0 no pixels are needed, so a call can compute from the counts already added.
  if (r.lines > 0 && !pixels) return lut_status::kBadArgument;

  uint32_t* counts = histogram->counts;
  AddLines(counts, r, pixels);
  if (r.compute == 0) return lut_status::kOk;

  // A page edge or a white background is not a tone of the picture: move its count
  // into the picture's own range.
  const int peak = FirstLargestBin(counts, 0, 255);
  if (peak < 5 || peak > 250) {
    // If bins 5..249 are empty this answers 128, so an all-white page is treated as mid-grey.
    const int inner = FirstLargestBin(counts, 5, 249);
    counts[inner] = counts[peak];
    counts[peak] = 0;
  }

  // The thresholds use the full height, not this call's lines, so they suit a histogram holding
  // the whole image.
  const uint64_t total = static_cast<uint64_t>(r.width) * static_cast<uint64_t>(r.height);
  const uint64_t t1 = total / 100;
  const uint64_t t50 = total / 2;
  const uint64_t t99 = (total / 100) * 99;
  uint64_t sum = 0;
  int bin = -1;
  // Each phase takes at least one more bin and stops at the last.
  auto reach = [&](uint64_t threshold) {
    // The bin and sum carry over between phases: with everything in bin 128 the three calls give
    // 128, 129 and 130.
    do {
      if (bin == 255) break;
      ++bin;
      sum += counts[bin];
    } while (sum < threshold);
    return bin;
  };
  int32_t black = reach(t1);
  int32_t mid = reach(t50);
  int32_t white = reach(t99);

  if (mid > 192 && black > 64) mid = 128;
  if (mid < 64 && white < 192) mid = 128;
  // For a wide range with an extreme middle, the end is pulled in and the middle reset: 5, 250,
  // 255 becomes 5, 120, 245.
  if (black < 64 && white > 192) {
    if (mid > 245) {
      white = 245;
      mid = (245 - black) / 2;
    }
    if (mid < 10) {
      black = 10;
      mid = (white - 10) / 2;
    }
  }
  if (mid < 96) mid = 96;
  if (mid > 160) mid = 160;
  if (black > 247) black = 247;
  if (white < 8) white = 8;
  if (white > 255) white = 255;

  // The inner expression is just mid, so this is log(mid / 128) / log(0.5) + 1: 128 gives 1.0, 96
  // about 1.42 and 160 about 0.68.
  double gamma = std::log10((256 - (256 - mid)) * 0.0078125) / std::log10(0.5) + 1.0;
  if (gamma < 0.1) gamma = 0.1;
  if (gamma > 9.99) gamma = 9.99;

  r.black = black;
  r.gamma = gamma;
  r.white = white;
  return lut_status::kOk;
}

}  // namespace tanzelot
