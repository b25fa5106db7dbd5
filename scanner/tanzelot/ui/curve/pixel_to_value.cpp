#include "scanner/tanzelot/ui/curve/pixel_to_value.h"

#include <cstdint>

namespace tanzelot {

std::optional<int> PixelToValue(int n, int p, int c) {
  if (n < 2 || c < 2) return std::nullopt;
  const int64_t values = n - 1;
  const int64_t pixels = c - 1;
  const auto pixel = [&](int64_t v) { return v * pixels / values; };
  int64_t v = int64_t{p} * values / pixels;
  while (pixel(v) < p) ++v;
  if (pixel(v) != p) {
    while (pixel(v) > p) --v;
  }
  return static_cast<int>(v);
}

}  // namespace tanzelot
