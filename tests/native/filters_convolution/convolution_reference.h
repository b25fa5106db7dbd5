#pragma once
// Whole-image reference of the 3x3 convolution, written straight from its definition in
// floating point, for comparison with the streamed ring.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

namespace convolution_test {

struct TestImage {
  int32_t width = 0;
  int32_t lines = 0;
  int32_t channels = 1;
  std::vector<uint8_t> bytes;  // lines x width x channels, no padding

  size_t LineBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
  const uint8_t* Line(int32_t y) const { return bytes.data() + LineBytes() * static_cast<size_t>(y); }
  uint8_t At(int32_t x, int32_t y, int32_t c) const {
    return Line(y)[static_cast<size_t>(x) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
  }
};

using Weights = std::array<int32_t, 9>;

// Fixed-seed generator (same numbers on every platform and standard library).
class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int32_t Between(int32_t lo, int32_t hi) {  // both included
    return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }

 private:
  uint32_t state_;
};

TestImage RandomImage(TestRandom& random, int32_t width, int32_t lines, int32_t channels);
TestImage UniformImage(int32_t width, int32_t lines, int32_t channels, uint8_t value);

// The scaling rule: outer weights w x 256 / divisor truncated toward zero, the centre
// the rest of 256; divisor 256 keeps the weights.
Weights ReferenceScale(const tanzelot::ConvolutionKernel& kernel);

TestImage ReferenceConvolve(const TestImage& in, const Weights& k);

}  // namespace convolution_test
