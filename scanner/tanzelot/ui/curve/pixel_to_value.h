#pragma once
// The inverse of the controls' value-to-pixel mapping pixel(v) = v * (c - 1) / (n - 1):
// which of n values a pixel offset p on an axis of c pixels stands for.
#include <optional>

namespace tanzelot {

// The smallest value whose pixel is p, or, when no value maps onto p, the largest value
// whose pixel lies before p (offsets outside the axis give values outside 0..n-1).
// Empty when the axis or the value range is too short to map (c or n under 2): the
// caller then keeps the value it had.
std::optional<int> PixelToValue(int n, int p, int c);

}  // namespace tanzelot
