#pragma once
// Digests (PageDigest) of the full chain's output over the benchmark's pages, taken
// before any speed work on the pixel stages: a faster stage must leave every byte as
// it was. The pages are TestPage of the given size; "full chain" adds whitening and
// hue/saturation/lightness to the benchmark's tables and sharpness.
#include <cstdint>

namespace tanzelot::bench {

struct ChainGolden {
  int32_t width;
  int32_t lines;
  double scale;
  bool fullChain;  // FullChainAdjustments, else BenchAdjustments
  uint64_t digest;
};

inline constexpr ChainGolden kChainGoldenDigests[] = {
    // A4 at 75 dpi (the quick run and the test).
    {620, 877, 0.5, true, 0xe6f087e0ee8457f6ull},
    {620, 877, 0.375, true, 0x9be3daad7755fd87ull},
    {620, 877, 1.0, true, 0xdeb2659cf3cad125ull},
    {620, 877, 0.5, false, 0x35108470dd86d863ull},
    {620, 877, 0.375, false, 0xbeb951eb6acb10b5ull},
    // A4 at 600 dpi (the timed run).
    {4960, 7016, 0.5, true, 0xcec769bb5508ca5eull},
    {4960, 7016, 0.375, true, 0x74605322f9cf559cull},
    // The glass (8.5 x 14 in) at 1200 dpi and at 150 dpi.
    {10200, 16800, 0.5, true, 0x484bea8c64fe7a11ull},
    {10200, 16800, 0.375, true, 0x2e60a0fcc98a7895ull},
    {1275, 2100, 0.5, true, 0x0aa5137d9be81c0cull},
    {1275, 2100, 0.375, true, 0x2531a5b771589186ull},
};

// The entry for a page, scale and chain; null when none was kept.
inline const ChainGolden* FindChainGolden(int32_t width, int32_t lines, double scale, bool fullChain) {
  for (const ChainGolden& golden : kChainGoldenDigests) {
    if (golden.width == width && golden.lines == lines && golden.scale == scale && golden.fullChain == fullChain) {
      return &golden;
    }
  }
  return nullptr;
}

}  // namespace tanzelot::bench
