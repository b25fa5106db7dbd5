#pragma once
// Whole-image reference of the resampler, written from the geometry rather than from
// the streaming code: every destination pixel covers n / m source pixels (area
// average, the trailing partial source pixel weighted by the S-curve) or sits at
// k x (n - 1) / (m - 1) between two source pixels (linear). Exact integers throughout.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zoomtest {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
  std::vector<uint8_t> bytes;  // height lines of LineBytes() bytes, no padding

  std::size_t LineBytes() const {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
  }
  const uint8_t* Line(int32_t y) const { return bytes.data() + LineBytes() * static_cast<std::size_t>(y); }
};

inline int Channels(int32_t bits) {
  return (bits == 24 || bits == 48) ? 3 : (bits == 32 || bits == 64) ? 4 : 1;
}
inline int SampleBytes(int32_t bits) { return (bits == 16 || bits == 48 || bits == 64) ? 2 : 1; }

// Weight of a trailing partial source pixel covering r of m units: 2r^2/m below the
// middle, m - 2(m-r)^2/m above it, r at it; truncated toward zero.
inline int64_t ReferenceSmoothWeight(int64_t r, int64_t m) {
  if (2 * r < m) return 2 * r * r / m;
  if (2 * r > m) {
    const int64_t x = 2 * (m - r) * (m - r);
    return m - (x + m - 1) / m;  // m minus the ceiling: truncation of a positive m - x/m
  }
  return r;
}

struct Tap {
  int64_t index;
  int64_t weight;
};

// Source taps and divisor of destination pixel k when mapping n source onto m pixels.
inline void ReferenceTaps(int64_t k, int64_t n, int64_t m, std::vector<Tap>* taps, int64_t* divisor) {
  taps->clear();
  if (m < n) {
    const int64_t start = k * n;  // in units: a source pixel is m units wide
    const int64_t end = start + n;
    int64_t sum = 0;
    for (int64_t j = start / m; j * m < end; ++j) {
      const int64_t lo = j * m > start ? j * m : start;
      const int64_t hi = (j + 1) * m < end ? (j + 1) * m : end;
      const int64_t cover = hi - lo;
      int64_t w = cover;
      if (cover < m && lo != start) w = ReferenceSmoothWeight(cover, m);
      taps->push_back(Tap{j, w});
      sum += w;
    }
    *divisor = sum;
    return;
  }
  if (n == 1) {
    taps->push_back(Tap{0, 1});
    *divisor = 1;
    return;
  }
  const int64_t num = k * (n - 1);
  const int64_t den = m - 1;
  const int64_t left = num / den;
  const int64_t frac = num % den;
  taps->push_back(Tap{left, den - frac});
  if (frac != 0) taps->push_back(Tap{left + 1, frac});
  *divisor = den;
}

// Samples of a line as integers (1-bit pixels as 0 / 255).
inline std::vector<uint64_t> Samples(const uint8_t* line, int32_t width, int32_t bits) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(Channels(bits));
  std::vector<uint64_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (bits == 1) {
      out[i] = (line[i / 8] >> (7 - i % 8)) & 1 ? 255 : 0;
    } else if (SampleBytes(bits) == 2) {
      out[i] = line[2 * i] | (static_cast<uint64_t>(line[2 * i + 1]) << 8);
    } else {
      out[i] = line[i];
    }
  }
  return out;
}

inline Image ReferenceResample(const Image& src, int32_t dw, int32_t dh) {
  const int channels = Channels(src.bits);
  // Horizontal first, every source line.
  std::vector<std::vector<uint64_t>> rows(static_cast<std::size_t>(src.height));
  std::vector<Tap> taps;
  int64_t divisor = 0;
  for (int32_t y = 0; y < src.height; ++y) {
    const std::vector<uint64_t> s = Samples(src.Line(y), src.width, src.bits);
    std::vector<uint64_t>& row = rows[static_cast<std::size_t>(y)];
    row.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(channels), 0);
    for (int32_t x = 0; x < dw; ++x) {
      ReferenceTaps(x, src.width, dw, &taps, &divisor);
      for (int c = 0; c < channels; ++c) {
        uint64_t sum = 0;
        for (const Tap& t : taps) sum += static_cast<uint64_t>(t.weight) * s[static_cast<std::size_t>(t.index * channels + c)];
        row[static_cast<std::size_t>(x) * channels + c] = sum / static_cast<uint64_t>(divisor);
      }
    }
  }
  Image out;
  out.width = dw;
  out.height = dh;
  out.bits = src.bits;
  out.bytes.assign(out.LineBytes() * static_cast<std::size_t>(dh), 0);
  const std::size_t values = static_cast<std::size_t>(dw) * static_cast<std::size_t>(channels);
  for (int32_t y = 0; y < dh; ++y) {
    ReferenceTaps(y, src.height, dh, &taps, &divisor);
    uint8_t* line = out.bytes.data() + out.LineBytes() * static_cast<std::size_t>(y);
    for (std::size_t i = 0; i < values; ++i) {
      uint64_t sum = 0;
      for (const Tap& t : taps) sum += static_cast<uint64_t>(t.weight) * rows[static_cast<std::size_t>(t.index)][i];
      const uint64_t v = sum / static_cast<uint64_t>(divisor);
      if (src.bits == 1) {
        if (v >= 128) line[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
      } else if (SampleBytes(src.bits) == 2) {
        line[2 * i] = static_cast<uint8_t>(v);
        line[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      } else {
        line[i] = static_cast<uint8_t>(v);
      }
    }
  }
  return out;
}

}  // namespace zoomtest
