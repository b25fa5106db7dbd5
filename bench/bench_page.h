#pragma once
// The page every benchmark works on: 24-bit RGB lines packed back to back, allocated
// once and reused by every run.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tanzelot::bench {

struct Page {
  int32_t width = 0;
  int32_t lines = 0;
  std::vector<uint8_t> pixels;

  size_t Stride() const { return static_cast<size_t>(width) * 3; }
  size_t Bytes() const { return Stride() * static_cast<size_t>(lines); }
  uint8_t* Line(int32_t y) { return pixels.data() + Stride() * static_cast<size_t>(y); }
  const uint8_t* Line(int32_t y) const { return pixels.data() + Stride() * static_cast<size_t>(y); }
  double Megapixels() const { return static_cast<double>(width) * lines / 1e6; }
};

// A page of the given size, zero-filled.
Page BlankPage(int32_t width, int32_t lines);

// A scanned-looking page: smooth gradients with fine texture and a little noise, so
// neither the resampler nor the tables see long runs of one value. Deterministic.
Page TestPage(int32_t width, int32_t lines);

// `page` with independent noise of up to +-4 levels added to every channel of every
// pixel, as a real scan's sensor adds it: the same gradients, but colours repeat far
// less often. Deterministic.
Page ScanLikePage(const Page& page);

// Every pixel a random colour, so practically no colour repeats: the worst case for any
// stage that keeps results by colour. Deterministic.
Page RandomPage(int32_t width, int32_t lines);

// The size of a page reduced by `scale`, rounded to the nearest pixel as libvips does.
int32_t ScaledLength(int32_t length, double scale);

// Mean absolute difference per byte of two pages of one size (for a plausibility line).
double MeanAbsoluteDifference(const Page& a, const Page& b);

// 64-bit FNV-1a over the size and every byte: a faster pipeline must leave it unchanged.
uint64_t PageDigest(const Page& page);

}  // namespace tanzelot::bench
