/*
 * Makes the benchmark's input pages from fixed seeds and measures finished pages by mean
 * difference and by digest. Generators start from a zero-filled page or a copy of one and
 * overwrite its bytes in place. TestPage's output is pinned by the kept digests, so its seed, its
 * arithmetic and the order of its noise draws must stay as they are.
 */
#include "bench/bench_page.h"

#include <cmath>
#include <cstdlib>

namespace tanzelot::bench {
namespace {

// xorshift32: cheap, deterministic on every platform, and good enough to hide any
// pattern from a colour cache.
class NoiseSource {
 public:
  // The seed must not be zero: shifts and xors of zero give zero, so the sequence would never
  // leave it.
  explicit NoiseSource(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

}  // namespace

Page BlankPage(int32_t width, int32_t lines) {
  Page page;
  page.width = width;
  page.lines = lines;
  page.pixels.assign(page.Bytes(), 0);
  return page;
}

Page TestPage(int32_t width, int32_t lines) {
  Page page = BlankPage(width, lines);
  uint32_t noise = 0x9E3779B9u;
  for (int32_t y = 0; y < lines; ++y) {
    uint8_t* line = page.Line(y);
    for (int32_t x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      // Texture runs from 0 to 39: at x = 7, y = 12 the step is (2 + 2) % 7 = 4, giving 16 plus
      // noise of 0 to 15. Subtracting 16 below roughly centres it on the gradient.
      const int32_t texture = ((x / 3 + y / 5) % 7) * 4 + static_cast<int32_t>(noise & 15);
      const int32_t values[3] = {x * 255 / width, y * 255 / lines, (x + y) * 127 / (width + lines) + 64};
      for (int c = 0; c < 3; ++c) {
        const int32_t v = values[c] + texture - 16;
        line[3 * x + c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      }
    }
  }
  return page;
}

Page ScanLikePage(const Page& page) {
  constexpr int32_t kNoiseLevels = 4;
  Page noisy = page;
  NoiseSource noise(0x2545F491u);
  for (uint8_t& byte : noisy.pixels) {
    // The remainder by 9 is 0 to 8, so the shift gives -4 to +4; it is cast to signed first so the
    // subtraction can go below zero.
    const int32_t v = byte + static_cast<int32_t>(noise.Next() % (2 * kNoiseLevels + 1)) - kNoiseLevels;
    byte = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  return noisy;
}

Page RandomPage(int32_t width, int32_t lines) {
  Page page = BlankPage(width, lines);
  NoiseSource noise(0x6C8E9CF5u);
  // Written as i + 3 <= size because size() - 3 would wrap around on an empty page.
  for (size_t i = 0; i + 3 <= page.pixels.size(); i += 3) {
    const uint32_t colour = noise.Next();
    page.pixels[i] = static_cast<uint8_t>(colour);
    page.pixels[i + 1] = static_cast<uint8_t>(colour >> 8);
    page.pixels[i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  return page;
}

int32_t ScaledLength(int32_t length, double scale) {
  // Halves round away from zero: 877 lines at 0.5 are 438.5 and become 439.
  return static_cast<int32_t>(std::lround(length * scale));
}

double MeanAbsoluteDifference(const Page& a, const Page& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return -1.0;
  uint64_t sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) sum += static_cast<uint64_t>(std::abs(a.pixels[i] - b.pixels[i]));
  return static_cast<double>(sum) / static_cast<double>(a.pixels.size());
}

uint64_t PageDigest(const Page& page) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (int32_t length : {page.width, page.lines}) {
    // Shifting takes the bytes lowest first whatever the machine's byte order, so digests compare
    // across platforms.
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(static_cast<uint32_t>(length) >> shift));
  }
  for (uint8_t byte : page.pixels) mix(byte);
  return hash;
}

}  // namespace tanzelot::bench
