/*
 * Builds test images and works out in plain double arithmetic what a 3x3 convolution gives. A
 * kernel first goes through ReferenceScale, which brings its weights to 256ths, and
 * ReferenceConvolve then applies them to an image. Inner pixels are divided by 256, edge pixels by
 * the sum of the weights that fall inside the image.
 */
#include "tests/native/filters_convolution/convolution_reference.h"

#include <cmath>

namespace convolution_test {

TestImage RandomImage(TestRandom& random, int32_t width, int32_t lines, int32_t channels) {
  TestImage image{width, lines, channels, {}};
  image.bytes.resize(image.LineBytes() * static_cast<size_t>(lines));
  // Mostly noise, with runs of the extremes so that clamping is exercised.
  for (uint8_t& b : image.bytes) {
    const uint32_t pick = random.Next() % 8;
    b = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(random.Next());
  }
  return image;
}

TestImage UniformImage(int32_t width, int32_t lines, int32_t channels, uint8_t value) {
  TestImage image{width, lines, channels, {}};
  image.bytes.assign(image.LineBytes() * static_cast<size_t>(lines), value);
  return image;
}

// For a divisor other than 256 the outer weights are truncated and the centre takes the rest, so
// the sum is 256 whatever the centre weight was: nine ones over 9 give 28 each and 32 in the
// middle.
Weights ReferenceScale(const tanzelot::ConvolutionKernel& kernel) {
  Weights k{};
  if (kernel.divisor == 256) {
    for (int i = 0; i < 9; ++i) k[i] = kernel.weights[i];
    return k;
  }
  double outer = 0;
  for (int i = 0; i < 9; ++i) {
    if (i == 4) continue;
    k[i] = static_cast<int32_t>(std::trunc(kernel.weights[i] * 256.0 / kernel.divisor));
    outer += k[i];
  }
  k[4] = static_cast<int32_t>(256 - outer);
  return k;
}

TestImage ReferenceConvolve(const TestImage& in, const Weights& k) {
  if (in.width < 3 || in.lines < 3) return in;
  TestImage out = in;
  for (int32_t y = 0; y < in.lines; ++y) {
    for (int32_t x = 0; x < in.width; ++x) {
      const bool interior = y > 0 && y < in.lines - 1 && x > 0 && x < in.width - 1;
      for (int32_t c = 0; c < in.channels; ++c) {
        double sum = 0;
        double weight = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= in.width || ny >= in.lines) continue;
            const double w = k[static_cast<size_t>((dy + 1) * 3 + dx + 1)];
            sum += w * in.At(nx, ny, c);
            weight += w;
          }
        }
        double v;
        if (interior) {
          v = std::floor(sum / 256.0);
        } else if (weight <= 0) {
          // Dividing by a zero or negative weight sum would fail or flip the sign, so the pixel
          // keeps its value.
          v = in.At(x, y, c);
        } else {
          v = std::trunc(sum / weight);
        }
        // Clamped while still a double, since converting an out-of-range double to uint8_t is
        // undefined.
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        out.bytes[out.LineBytes() * static_cast<size_t>(y) +
                  static_cast<size_t>(x) * static_cast<size_t>(in.channels) +
                  static_cast<size_t>(c)] = static_cast<uint8_t>(v);
      }
    }
  }
  return out;
}

}  // namespace convolution_test
