/*
 * Applies a 3x3 convolution to an 8- or 24-bit image one line at a time, keeping just three source
 * lines in memory. SetupRing scales the weights so that 256 stands for one and allocates the rows;
 * PushRingLine then copies line n into row n % 3, and FilterRingLine produces the next output
 * line. Pushes and filters must alternate: the first push releases nothing, later ones release one
 * line each, and the last releases the final two. Pixels with all their neighbours take a fast
 * path, while the image border is renormalised pixel by pixel.
 */
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"

#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// Where it stays undefined, the #if tests below read it as 0 and only the scalar loop is built.
#define TANZ_RING_SSE2 1
#endif

namespace tanzelot {
namespace {

// Index of the middle weight in the row-by-row 3x3 array.
constexpr int kCentre = 4;

// Turns a sum scaled by 256 back into a byte: 25700 gives 100, and from 65280 (255 * 256) upwards
// the result is 255.
uint8_t ClampInterior(int32_t e) {
  if (e <= 0) return 0;
  if (e >= 65280) return 255;
  return static_cast<uint8_t>(e >> 8);
}

// Interior pixels of a line that has both neighbours: every byte from the second pixel
// to the one before the last sees its own channel kChannels bytes to either side.
template <int kChannels>
int32_t FilterInteriorScalar(const int32_t k[9], const uint8_t* __restrict above,
                             const uint8_t* __restrict centre, const uint8_t* __restrict below,
                             uint8_t* __restrict out, int32_t begin, int32_t end) {
  const int32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5],
                k6 = k[6], k7 = k[7], k8 = k[8];
  for (int32_t i = begin; i < end; ++i) {
    const int32_t e = k0 * above[i - kChannels] + k1 * above[i] + k2 * above[i + kChannels] +
                      k3 * centre[i - kChannels] + k4 * centre[i] + k5 * centre[i + kChannels] +
                      k6 * below[i - kChannels] + k7 * below[i] + k8 * below[i + kChannels];
    out[i] = ClampInterior(e);
  }
  return end;
}

#if TANZ_RING_SSE2
// The multiply instruction takes signed 16-bit factors, so a larger weight would lose its upper
// bits; such kernels go through the scalar loop.
bool FitsInt16(const int32_t k[9]) {
  for (int i = 0; i < 9; ++i) {
    if (k[i] < -32768 || k[i] > 32767) return false;
  }
  return true;
}

// Loads eight bytes from any alignment and interleaves them with zeros, giving eight 16-bit values
// from 0 to 255.
__m128i Widen(const uint8_t* p) { return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()); }

// `first` goes into the low half of each 32-bit lane and `second` into the high half. The mask
// stops the sign bits of a negative `first` from spilling over: -1 and 2 give 0x0002FFFF.
__m128i WeightPair(int32_t first, int32_t second) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFFu)));
}

// Eight bytes at a time: samples widened to 16 bits, pairs of taps multiplied and added
// into 32 bits by one instruction (SSE2 has no 32-bit multiply), the same sums as the
// scalar loop. Clamping to 0..65280 and shifting by 8 is a shift followed by the two
// saturating packs. Returns where the scalar loop goes on.
template <int kChannels>
int32_t FilterInteriorSse2(const int32_t k[9], const uint8_t* __restrict above,
                           const uint8_t* __restrict centre, const uint8_t* __restrict below,
                           uint8_t* __restrict out, int32_t begin, int32_t end) {
  const __m128i w01 = WeightPair(k[0], k[1]), w23 = WeightPair(k[2], k[3]), w45 = WeightPair(k[4], k[5]),
                w67 = WeightPair(k[6], k[7]), w8 = WeightPair(k[8], 0);
  const __m128i zero = _mm_setzero_si128();
  int32_t i = begin;
  // `end` lies one pixel before the end of the line, so the loads shifted right by kChannels still
  // finish inside it. With 12 one-byte pixels, i starts at 1 and end is 11: one block covers 1 to
  // 8, and the scalar loop does 9 and 10.
  for (; i + 8 <= end; i += 8) {
    const __m128i aL = Widen(above + i - kChannels), aM = Widen(above + i), aR = Widen(above + i + kChannels);
    const __m128i cL = Widen(centre + i - kChannels), cM = Widen(centre + i), cR = Widen(centre + i + kChannels);
    const __m128i bL = Widen(below + i - kChannels), bM = Widen(below + i), bR = Widen(below + i + kChannels);
    // `lo` sums bytes 0 to 3 of the block and `hi` bytes 4 to 7. Samples must be interleaved in
    // the same order as the weights in each pair.
    __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(aL, aM), w01);
    __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(aL, aM), w01);
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(aR, cL), w23));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(aR, cL), w23));
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(cM, cR), w45));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(cM, cR), w45));
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(bL, bM), w67));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(bL, bM), w67));
    // The ninth tap has no partner, so it is paired with zero.
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(bR, zero), w8));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(bR, zero), w8));
    // For example, a sum of 70000 shifts to 273 and packs to 255, and -5 shifts to -1 and packs to
    // 0, matching ClampInterior.
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
  return i;
}
#endif

template <int kChannels>
void FilterInterior(const int32_t k[9], const uint8_t* __restrict above,
                    const uint8_t* __restrict centre, const uint8_t* __restrict below,
                    uint8_t* __restrict out, int32_t width) {
  // Positions count bytes, not pixels; the first and last pixel are left to FilterBorderPixel.
  const int32_t end = (width - 1) * kChannels;
  int32_t i = kChannels;
#if TANZ_RING_SSE2
  if (FitsInt16(k)) i = FilterInteriorSse2<kChannels>(k, above, centre, below, out, i, end);
#endif
  FilterInteriorScalar<kChannels>(k, above, centre, below, out, i, end);
}

// A border pixel renormalises by the weights of the neighbours that exist. When those
// weights do not add up to a positive number there is nothing to normalise by, so the
// pixel keeps its own sample.
void FilterBorderPixel(const ConvolutionRing& ring, const uint8_t* const neighbourRows[3],
                       int32_t x, int32_t channels, uint8_t* out) {
  // With nine equal weights and divisor 9, the outer weights are 28 and the centre is 32. A corner
  // keeps the centre and three neighbours, a weight of 116, so an even area of 200 gives 116 * 200
  // / 116 = 200 and does not darken.
  for (int32_t c = 0; c < channels; ++c) {
    int32_t sum = 0;
    int32_t weight = 0;
    for (int dy = 0; dy < 3; ++dy) {
      const uint8_t* row = neighbourRows[dy];
      if (row == nullptr) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        const int32_t nx = x + dx;
        if (nx < 0 || nx >= ring.width) continue;
        const int32_t w = ring.kernel[dy * 3 + dx + 1];
        sum += w * row[nx * channels + c];
        weight += w;
      }
    }
    const size_t at = static_cast<size_t>(x) * channels + c;
    if (weight <= 0) {
      out[at] = neighbourRows[1][at];
      continue;
    }
    const int32_t q = sum / weight;
    out[at] = static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
  }
}

void FilterLine(const ConvolutionRing& ring, int32_t n, uint8_t* out) {
  const uint8_t* centre = ring.rows[n % 3].get();
  // Images narrower or shorter than three pixels pass through unchanged.
  if (ring.width < 3 || ring.lines < 3) {
    std::memcpy(out, centre, static_cast<size_t>(ring.bytesPerLine));
    return;
  }
  const uint8_t* const neighbourRows[3] = {
      n > 0 ? ring.rows[(n - 1) % 3].get() : nullptr,
      centre,
      n + 1 < ring.lines ? ring.rows[(n + 1) % 3].get() : nullptr,
  };
  const int32_t channels = ring.bits / 8;
  if (neighbourRows[0] == nullptr || neighbourRows[2] == nullptr) {
    for (int32_t x = 0; x < ring.width; ++x) FilterBorderPixel(ring, neighbourRows, x, channels, out);
    return;
  }
  if (channels == 1) {
    FilterInterior<1>(ring.kernel, neighbourRows[0], centre, neighbourRows[2], out, ring.width);
  } else {
    FilterInterior<3>(ring.kernel, neighbourRows[0], centre, neighbourRows[2], out, ring.width);
  }
  FilterBorderPixel(ring, neighbourRows, 0, channels, out);
  FilterBorderPixel(ring, neighbourRows, ring.width - 1, channels, out);
}

bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// With divisor 256 the weights are used as given. For any other divisor the centre weight passed
// in is ignored and takes what the outer ones leave of 256, which absorbs their rounding, so even
// areas keep their level. Eight outer weights of 1 with divisor 9 become 28 each, and the centre
// 256 - 224 = 32.
int ScaleKernel(const ConvolutionKernel& kernel, int32_t scaled[9]) {
  if (kernel.divisor == 0) return ring_status::kBadArgument;
  int64_t wide[9];
  if (kernel.divisor == 256) {
    for (int i = 0; i < 9; ++i) wide[i] = kernel.weights[i];
  } else {
    int64_t outer = 0;
    for (int i = 0; i < 9; ++i) {
      if (i == kCentre) continue;
      // Widened to 64 bits first, since a large weight times 256 would overflow 32.
      wide[i] = int64_t{kernel.weights[i]} * 256 / kernel.divisor;
      outer += wide[i];
    }
    wide[kCentre] = 256 - outer;
  }
  // A sample is at most 255, so this total times 255 bounds every sum the filters form, whatever
  // the signs.
  int64_t magnitude = 0;
  for (int64_t w : wide) magnitude += w < 0 ? -w : w;
  if (magnitude > kMaxKernelMagnitude) return ring_status::kBadArgument;
  for (int i = 0; i < 9; ++i) scaled[i] = static_cast<int32_t>(wide[i]);
  return ring_status::kOk;
}

int SetupRing(int32_t width, int32_t bits, int32_t lines, ConvolutionRing* ring,
              const ConvolutionKernel& kernel) {
  if (ring == nullptr) return ring_status::kBadArgument;
  // Freed before the remaining checks, so a failed set-up leaves an empty ring that refuses
  // pushes. A ring in use loses its lines here.
  FreeRing(ring);
  if (width < 1 || lines < 1 || (bits != 8 && bits != 24)) return ring_status::kBadArgument;
  const int64_t bytesPerLine = (int64_t{width} * bits + 7) / 8;
  if (!FitsInt32(bytesPerLine)) return ring_status::kBadArgument;
  int32_t scaled[9];
  const int scaledStatus = ScaleKernel(kernel, scaled);
  if (scaledStatus != ring_status::kOk) return scaledStatus;

  for (auto& row : ring->rows) {
    row.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytesPerLine)]());
    if (row == nullptr) {
      // Also releases the rows that were already allocated.
      FreeRing(ring);
      return ring_status::kNoMemory;
    }
  }
  ring->width = width;
  ring->lines = lines;
  ring->bits = bits;
  ring->bytesPerLine = static_cast<int32_t>(bytesPerLine);
  ring->pushed = 0;
  ring->ready = 0;
  ring->filtered = 0;
  std::memcpy(ring->kernel, scaled, sizeof(ring->kernel));
  return ring_status::kOk;
}

int PushRingLine(const uint8_t* line, size_t lineBytes, ConvolutionRing* ring) {
  if (ring == nullptr || line == nullptr) return ring_status::kBadArgument;
  if (ring->pushed >= ring->lines || ring->ready != 0) return ring_status::kWrongState;
  if (lineBytes < static_cast<size_t>(ring->bytesPerLine)) return ring_status::kBadArgument;
  std::memcpy(ring->rows[ring->pushed % 3].get(), line, static_cast<size_t>(ring->bytesPerLine));
  ++ring->pushed;
  if (ring->pushed == ring->lines) {
    // The last line needs no successor, so it is released together with the one before it. For
    // four lines, `ready` after each push is 0, 1, 1 and 2.
    ring->ready = 2;
  } else if (ring->pushed >= 2) {
    ring->ready = 1;
  } else {
    ring->ready = 0;
  }
  return ring_status::kOk;
}

int FilterRingLine(uint8_t* out, size_t outBytes, ConvolutionRing* ring) {
  if (ring == nullptr || out == nullptr) return ring_status::kBadArgument;
  // The line count matters for a one-line image: its only push sets `ready` to 2, yet just one
  // line may come out.
  if (ring->filtered >= ring->lines || ring->ready == 0) return ring_status::kWrongState;
  if (outBytes < static_cast<size_t>(ring->bytesPerLine)) return ring_status::kBadArgument;
  FilterLine(*ring, ring->filtered, out);
  ++ring->filtered;
  --ring->ready;
  return ring_status::kOk;
}

void FreeRing(ConvolutionRing* ring) {
  if (ring == nullptr) return;
  // The counters go with the rows, so a freed ring refuses pushes instead of writing
  // into rows it no longer has.
  *ring = ConvolutionRing{};
}

}  // namespace tanzelot
