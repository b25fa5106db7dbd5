/*
 * Does the per-sample arithmetic of the resampler on one line or row at a time, without keeping
 * state between calls. Packed 8-bit or little-endian 16-bit samples are scaled horizontally into
 * rows of 32-bit values; rows are then weighed and summed, or blended in pairs, and divided back
 * into packed samples. The public functions pick a template instance by sample size and channel
 * count, so that the inner loops carry no such tests. Narrow variants use 32-bit unsigned sums and
 * rely on the caller to have ruled out overflow; wide variants use floating point. Quotients are
 * truncated in both.
 */
#include "scanner/tanzelot/engine/filters/resample/zoom_line_kernels.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// Where this is undefined the vector blocks vanish and the scalar loops after them start at
// element 0, so each kernel must keep a scalar loop that can do the whole job.
#define TANZ_ZOOM_SSE2 1
#endif

namespace tanzelot {
namespace {

// Builds a 16-bit sample from single bytes, so the line needs no alignment and the host's byte
// order does not matter.
template <int kSampleBytes>
inline uint32_t LoadSample(const uint8_t* p) {
  if constexpr (kSampleBytes == 1) {
    return p[0];
  } else {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
  }
}

// Keeps only the low 8 or 16 bits of the value; nothing is clamped.
template <int kSampleBytes>
inline void StoreSample(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  if constexpr (kSampleBytes == 2) p[1] = static_cast<uint8_t>(value >> 8);
}

inline uint32_t LoadSampleAt(const uint8_t* p, int32_t sampleBytes) {
  return sampleBytes == 1 ? LoadSample<1>(p) : LoadSample<2>(p);
}

// The sample size is tested once outside the loops, and valueAt is a template parameter so that
// the compiler can inline it into each of them.
template <typename ValueAt>
void StoreValues(std::size_t count, int32_t sampleBytes, uint8_t* out, ValueAt valueAt) {
  if (sampleBytes == 1) {
    for (std::size_t i = 0; i < count; ++i) StoreSample<1>(out + i, valueAt(i));
  } else {
    for (std::size_t i = 0; i < count; ++i) StoreSample<2>(out + 2 * i, valueAt(i));
  }
}

#if TANZ_ZOOM_SSE2
// SSE2 has no 32-bit multiply-low or multiply-high; both come from two 32 x 32 -> 64-bit
// multiplies of the even and the odd lanes.
inline __m128i MultiplyLow(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  // Each product fills 64 bits, and its low half sits in lane 0 or 2. The shuffles bring those
  // halves to the front, and the unpack interleaves them into the order even 0, odd 0, even 1, odd
  // 1, which is the lane order of the inputs.
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// ZoomDivide on four lanes.
inline __m128i DivideLanes(__m128i n, __m128i multiplier, __m128i shift1, __m128i shift2) {
  // Keeps lanes 1 and 3, where the high halves of the odd products already stand; the even
  // products have to be shifted down into lanes 0 and 2 instead.
  const __m128i highMask = _mm_set_epi32(-1, 0, -1, 0);
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(n, multiplier), 32);
  const __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(n, 32), multiplier), highMask);
  const __m128i t = _mm_or_si128(even, odd);
  // t is the high half of n x multiplier and never exceeds n, so neither the subtraction nor the
  // addition can wrap. With multiplier 613566757 and shifts 1 and 2, which divide by 7, n = 100
  // gives t = 14, then 14 + (86 >> 1) = 57, and 57 >> 2 = 14.
  return _mm_srl_epi32(_mm_add_epi32(t, _mm_srl_epi32(_mm_sub_epi32(n, t), shift1)), shift2);
}

inline __m128i LoadPixel4(const uint8_t* p) {
  int32_t v;
  // memcpy makes the 4-byte read legal at any address; a cast pointer would break the alignment
  // and aliasing rules.
  std::memcpy(&v, p, sizeof(v));
  return _mm_cvtsi32_si128(v);
}

// 8-bit pixels of 3 or 4 channels, every weight below 2^15: each pair of taps is one
// multiply-add of 16-bit lanes, (sample t, sample t + 1) x (weight t, weight t + 1)
// per channel, into one 32-bit lane per channel. The products and their pair sums fit
// 31 bits and the lanes add modulo 2^32, so the sums are those of the scalar pass.
// A 24-bit pixel is read as 4 bytes, so the caller keeps the last entries (those
// reaching the final source pixel) and the final destination pixel (whose fourth
// lane would land past the row) for the scalar pass; returns how many it did.
template <int kChannels, int kTaps>
int32_t AreaTapsBytesSse2(const uint8_t* __restrict source, const ZoomAreaSpan* __restrict spans,
                          const uint32_t* __restrict weights, int32_t count,
                          int32_t sourcePixels, uint32_t* __restrict row) {
  static_assert(kTaps % 2 == 0, "taps come in pairs");
  constexpr std::size_t kStride = kChannels;
  const __m128i zero = _mm_setzero_si128();
  int32_t k = 0;
  for (; k + 1 < count; ++k) {
    const ZoomAreaSpan& span = spans[k];
    // With 100 source pixels and 4 taps, start 95 is the last one accepted: its taps are pixels 95
    // to 98, and the spare fourth byte of a 24-bit load at pixel 98 still falls inside pixel 99.
    if (span.start + kTaps >= sourcePixels) break;  // starts never decrease
    const uint8_t* p = source + static_cast<std::size_t>(span.start) * kStride;
    const uint32_t* w = weights + static_cast<std::size_t>(k) * kTaps;
    __m128i sum = zero;
    for (int t = 0; t < kTaps; t += 2) {
      const __m128i a = _mm_unpacklo_epi8(LoadPixel4(p + t * kStride), zero);
      const __m128i b = _mm_unpacklo_epi8(LoadPixel4(p + (t + 1) * kStride), zero);
      // The lower half must hold weight t, because the unpack below places the sample of tap t
      // before that of tap t + 1 in each 16-bit pair.
      const __m128i pair = _mm_set1_epi32(static_cast<int32_t>(w[t] | (w[t + 1] << 16)));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair));
    }
    const __m128i q = DivideLanes(sum, _mm_set1_epi32(static_cast<int32_t>(span.divisor.multiplier)),
                                  _mm_cvtsi32_si128(static_cast<int32_t>(span.divisor.shift1)),
                                  _mm_cvtsi32_si128(static_cast<int32_t>(span.divisor.shift2)));
    // Four lanes are stored even for 3 channels. The fourth lands on the first channel of the next
    // pixel and is overwritten when that pixel is computed, so the pixels have to be written in
    // ascending order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + static_cast<std::size_t>(k) * kChannels), q);
  }
  // The index of the first destination pixel not yet computed, where the scalar pass takes over.
  return k;
}
#endif

// Unsigned 32-bit sums: the set-up chooses this only where they cannot overflow.
template <int kSampleBytes, int kChannels>
void AreaNarrow(const uint8_t* source, const ZoomTableEntry* table, int32_t count,
                uint32_t fullWeight, uint32_t* row) {
  constexpr std::size_t kStride = static_cast<std::size_t>(kSampleBytes) * kChannels;
  for (int32_t k = 0; k < count; ++k) {
    const ZoomTableEntry& e = table[k];
    const uint8_t* p = source + static_cast<std::size_t>(e.index) * kStride;
    uint32_t sum[kChannels];
    // The first source pixel opens the sums with its own weight; the ones up to lastFull count
    // with fullWeight and a partial one may follow. An entry with weight 2, one further full pixel
    // at weight 2, lastWeight 1 and divisor 5 turns samples 10, 20, 30 into (20 + 40 + 30) / 5 =
    // 18.
    for (int c = 0; c < kChannels; ++c) sum[c] = static_cast<uint32_t>(e.weight) * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    for (int32_t j = e.index + 1; j <= e.lastFull; ++j) {
      p += kStride;
      for (int c = 0; c < kChannels; ++c) sum[c] += fullWeight * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    }
    // A zero weight means that the entry ends on a pixel boundary. The next pixel must then not be
    // read, since after the last entry it would lie beyond the line.
    if (e.lastWeight != 0) {
      p += kStride;
      for (int c = 0; c < kChannels; ++c) sum[c] += static_cast<uint32_t>(e.lastWeight) * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    }
    for (int c = 0; c < kChannels; ++c) row[c] = sum[c] / e.divisor;
    row += kChannels;
  }
}

// Scalar form of the fixed-width reduction. Exactly kTaps pixels are read from each span's start,
// whatever their weights, so start + kTaps must not pass the end of the source line.
template <int kSampleBytes, int kChannels, int kTaps>
void AreaTaps(const uint8_t* __restrict source, const ZoomAreaSpan* __restrict spans,
              const uint32_t* __restrict weights, int32_t first, int32_t count,
              uint32_t* __restrict row) {
  constexpr std::size_t kStride = static_cast<std::size_t>(kSampleBytes) * kChannels;
  // The pixels before `first` have been written by the vector pass; source and weight positions
  // are computed from k, so only the row pointer needs moving.
  row += static_cast<std::size_t>(first) * kChannels;
  for (int32_t k = first; k < count; ++k) {
    const uint8_t* p = source + static_cast<std::size_t>(spans[k].start) * kStride;
    const uint32_t* w = weights + static_cast<std::size_t>(k) * kTaps;
    // One named sum per channel and a fully unrolled tap loop keep the sums in
    // registers; the channels of a pixel share each weight.
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
#pragma GCC unroll 8
    for (int t = 0; t < kTaps; ++t) {
      const uint32_t wt = w[t];
      const uint8_t* q = p + static_cast<std::size_t>(t) * kStride;
      s0 += wt * LoadSample<kSampleBytes>(q);
      if constexpr (kChannels > 1) {
        s1 += wt * LoadSample<kSampleBytes>(q + kSampleBytes);
        s2 += wt * LoadSample<kSampleBytes>(q + 2 * kSampleBytes);
      }
      if constexpr (kChannels > 3) s3 += wt * LoadSample<kSampleBytes>(q + 3 * kSampleBytes);
    }
    const ZoomDivisor divisor = spans[k].divisor;
    // Multiplies and shifts with constants prepared for each span, which avoids a hardware
    // division per channel.
    row[0] = ZoomDivide(s0, divisor);
    if constexpr (kChannels > 1) {
      row[1] = ZoomDivide(s1, divisor);
      row[2] = ZoomDivide(s2, divisor);
    }
    if constexpr (kChannels > 3) row[3] = ZoomDivide(s3, divisor);
    row += kChannels;
  }
}

template <int kSampleBytes, int kChannels, int kTaps>
void AreaTapsRun(const uint8_t* source, const ZoomAreaSpan* spans, const uint32_t* weights,
                 uint32_t largestWeight, int32_t count, int32_t sourcePixels, uint32_t* row) {
  // Stays 0 when the vector pass is not compiled in or does not apply, and the scalar pass then
  // covers the whole line.
  int32_t done = 0;
#if TANZ_ZOOM_SSE2
  // The vector pass loads a pixel as four single bytes and gives each channel a lane, which suits
  // neither 16-bit samples nor single-channel lines.
  if constexpr (kSampleBytes == 1 && kChannels >= 3) {
    // The multiply-add treats 16-bit lanes as signed, so a weight of 32768 would count as -32768.
    if (largestWeight < 0x8000u) {
      done = AreaTapsBytesSse2<kChannels, kTaps>(source, spans, weights, count, sourcePixels, row);
    }
  }
#endif
  (void)largestWeight;
  (void)sourcePixels;
  AreaTaps<kSampleBytes, kChannels, kTaps>(source, spans, weights, done, count, row);
}

template <int kSampleBytes, int kChannels>
void AreaTapsFor(int32_t taps, const uint8_t* source, const ZoomAreaSpan* spans,
                 const uint32_t* weights, uint32_t largestWeight, int32_t count,
                 int32_t sourcePixels, uint32_t* row) {
  // Turns the run-time tap count into a template argument. Any count other than 2 or 4 is handled
  // as 8, and the weights are then read with 8 per destination pixel, so the table must have been
  // built with that same spacing.
  switch (taps) {
    case 2: AreaTapsRun<kSampleBytes, kChannels, 2>(source, spans, weights, largestWeight, count, sourcePixels, row); break;
    case 4: AreaTapsRun<kSampleBytes, kChannels, 4>(source, spans, weights, largestWeight, count, sourcePixels, row); break;
    default: AreaTapsRun<kSampleBytes, kChannels, 8>(source, spans, weights, largestWeight, count, sourcePixels, row); break;
  }
}

template <int kSampleBytes>
void AreaTapsForChannels(int32_t channels, int32_t taps, const uint8_t* source,
                         const ZoomAreaSpan* spans, const uint32_t* weights,
                         uint32_t largestWeight, int32_t count, int32_t sourcePixels,
                         uint32_t* row) {
  switch (channels) {
    case 1: AreaTapsFor<kSampleBytes, 1>(taps, source, spans, weights, largestWeight, count, sourcePixels, row); break;
    case 3: AreaTapsFor<kSampleBytes, 3>(taps, source, spans, weights, largestWeight, count, sourcePixels, row); break;
    default: AreaTapsFor<kSampleBytes, 4>(taps, source, spans, weights, largestWeight, count, sourcePixels, row); break;
  }
}

// Blends the pixel at the entry's index with its right neighbour. The neighbour is read even when
// its weight is 0, so index + 1 must be a valid source pixel for the last entry too; one-pixel
// sources are therefore handled before this is called.
template <int kSampleBytes, int kChannels>
void InterpolateNarrow(const uint8_t* source, const ZoomTableEntry* table, int32_t count,
                       uint32_t* row) {
  constexpr std::size_t kStride = static_cast<std::size_t>(kSampleBytes) * kChannels;
  for (int32_t k = 0; k < count; ++k) {
    const ZoomTableEntry& e = table[k];
    const uint8_t* left = source + static_cast<std::size_t>(e.index) * kStride;
    const uint8_t* right = left + kStride;
    const uint32_t lw = static_cast<uint32_t>(e.weight);
    const uint32_t rw = static_cast<uint32_t>(e.lastWeight);
    for (int c = 0; c < kChannels; ++c) {
      // With weight 3, lastWeight 1 and divisor 4, a left sample of 100 and a right one of 200
      // give (200 + 300) / 4 = 125.
      row[c] = (rw * LoadSample<kSampleBytes>(right + c * kSampleBytes) +
                lw * LoadSample<kSampleBytes>(left + c * kSampleBytes)) / e.divisor;
    }
    row += kChannels;
  }
}

template <int kSampleBytes>
void AreaNarrowFor(int32_t channels, const uint8_t* source, const ZoomTableEntry* table,
                   int32_t count, uint32_t fullWeight, uint32_t* row) {
  switch (channels) {
    case 1: AreaNarrow<kSampleBytes, 1>(source, table, count, fullWeight, row); break;
    case 3: AreaNarrow<kSampleBytes, 3>(source, table, count, fullWeight, row); break;
    default: AreaNarrow<kSampleBytes, 4>(source, table, count, fullWeight, row); break;
  }
}

template <int kSampleBytes>
void InterpolateNarrowFor(int32_t channels, const uint8_t* source, const ZoomTableEntry* table,
                          int32_t count, uint32_t* row) {
  switch (channels) {
    case 1: InterpolateNarrow<kSampleBytes, 1>(source, table, count, row); break;
    case 3: InterpolateNarrow<kSampleBytes, 3>(source, table, count, row); break;
    default: InterpolateNarrow<kSampleBytes, 4>(source, table, count, row); break;
  }
}

}  // namespace

void ScaleLineByArea(const uint8_t* source, const ZoomTableEntry* table, int32_t destinationPixels,
                     int32_t fullWeight, ZoomSampleLayout layout, bool wide, uint32_t* row) {
  // The 32-bit sums hold while total weight x largest sample stays below 2^32. For 16-bit samples
  // of 65535 a total weight of 65537 gives exactly 4294967295, and 65538 would already wrap.
  if (!wide) {
    const uint32_t full = static_cast<uint32_t>(fullWeight);
    if (layout.sampleBytes == 1) {
      AreaNarrowFor<1>(layout.channels, source, table, destinationPixels, full, row);
    } else {
      AreaNarrowFor<2>(layout.channels, source, table, destinationPixels, full, row);
    }
    return;
  }
  const std::size_t sampleBytes = static_cast<std::size_t>(layout.sampleBytes);
  const std::size_t stride = sampleBytes * static_cast<std::size_t>(layout.channels);
  for (int32_t k = 0; k < destinationPixels; ++k) {
    const ZoomTableEntry& e = table[k];
    for (int32_t c = 0; c < layout.channels; ++c) {
      // Each channel walks the entry's pixels again from the first one, so the pointer is
      // recomputed here rather than carried over from the previous channel.
      const uint8_t* p = source + static_cast<std::size_t>(e.index) * stride + static_cast<std::size_t>(c) * sampleBytes;
      long double sum = static_cast<long double>(e.weight) * LoadSampleAt(p, layout.sampleBytes);
      for (int32_t j = e.index + 1; j <= e.lastFull; ++j) {
        p += stride;
        sum += static_cast<long double>(fullWeight) * LoadSampleAt(p, layout.sampleBytes);
      }
      if (e.lastWeight != 0) {
        p += stride;
        sum += static_cast<long double>(e.lastWeight) * LoadSampleAt(p, layout.sampleBytes);
      }
      *row++ = static_cast<uint32_t>(sum / static_cast<long double>(e.divisor));
    }
  }
}

// There is no wide variant: the sums are always 32-bit, and WQ_ZoomBilinear plans taps only while
// its horizontal pass is not wide.
void ScaleLineByAreaTaps(const uint8_t* source, const ZoomAreaSpan* spans, const uint32_t* weights,
                         int32_t taps, uint32_t largestWeight, int32_t destinationPixels,
                         int32_t sourcePixels, ZoomSampleLayout layout, uint32_t* row) {
  if (layout.sampleBytes == 1) {
    AreaTapsForChannels<1>(layout.channels, taps, source, spans, weights, largestWeight,
                           destinationPixels, sourcePixels, row);
  } else {
    AreaTapsForChannels<2>(layout.channels, taps, source, spans, weights, largestWeight,
                           destinationPixels, sourcePixels, row);
  }
}

void ScaleLineByInterpolation(const uint8_t* source, const ZoomTableEntry* table,
                              int32_t destinationPixels, int32_t sourcePixels,
                              ZoomSampleLayout layout, bool wide, uint32_t* row) {
  const std::size_t sampleBytes = static_cast<std::size_t>(layout.sampleBytes);
  const std::size_t channels = static_cast<std::size_t>(layout.channels);
  // The table is not consulted on this path, so its entries do not matter for a one-pixel source.
  if (sourcePixels == 1) {
    // Every destination pixel is the one source pixel; there is no right neighbour.
    for (int32_t k = 0; k < destinationPixels; ++k) {
      for (std::size_t c = 0; c < channels; ++c) *row++ = LoadSampleAt(source + c * sampleBytes, layout.sampleBytes);
    }
    return;
  }
  if (!wide) {
    if (layout.sampleBytes == 1) {
      InterpolateNarrowFor<1>(layout.channels, source, table, destinationPixels, row);
    } else {
      InterpolateNarrowFor<2>(layout.channels, source, table, destinationPixels, row);
    }
    return;
  }
  // Same formula as InterpolateNarrow, with the two products and their sum in floating point; the
  // conversion back drops the fraction just as the integer division does.
  const std::size_t stride = sampleBytes * channels;
  for (int32_t k = 0; k < destinationPixels; ++k) {
    const ZoomTableEntry& e = table[k];
    const uint8_t* left = source + static_cast<std::size_t>(e.index) * stride;
    for (std::size_t c = 0; c < channels; ++c) {
      const long double value =
          (static_cast<long double>(e.lastWeight) * LoadSampleAt(left + stride + c * sampleBytes, layout.sampleBytes) +
           static_cast<long double>(e.weight) * LoadSampleAt(left + c * sampleBytes, layout.sampleBytes)) /
          static_cast<long double>(e.divisor);
      *row++ = static_cast<uint32_t>(value);
    }
  }
}

// Used for equal widths: samples are only widened to 32 bits, so the vertical pass finds the same
// kind of row as after scaling. The row must hold pixels x channels values.
void CopyLineSamples(const uint8_t* source, int32_t pixels, ZoomSampleLayout layout, uint32_t* row) {
  const std::size_t count = static_cast<std::size_t>(pixels) * static_cast<std::size_t>(layout.channels);
  if (layout.sampleBytes == 1) {
    for (std::size_t i = 0; i < count; ++i) row[i] = LoadSample<1>(source + i);
  } else {
    for (std::size_t i = 0; i < count; ++i) row[i] = LoadSample<2>(source + 2 * i);
  }
}

// Assigns instead of adding, so the first line of a destination line replaces what the previous
// sum left behind and no separate clearing is needed. The two rows must not overlap.
void WeighRow(uint32_t* __restrict sum, const uint32_t* __restrict row, std::size_t count,
              uint32_t weight) {
  std::size_t i = 0;
#if TANZ_ZOOM_SSE2
  const __m128i w = _mm_set1_epi32(static_cast<int32_t>(weight));
  // Whole groups of four only: with 10 values the loop covers 0 to 7 and the scalar loop does the
  // last two.
  for (; i + 4 <= count; i += 4) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + i), MultiplyLow(r, w));
  }
#endif
  for (; i < count; ++i) sum[i] = weight * row[i];
}

// Continues a sum that WeighRow has opened. The lanes wrap modulo 2^32 like the scalar additions,
// so both loops agree for any input.
void AccumulateRow(uint32_t* __restrict sum, const uint32_t* __restrict row, std::size_t count,
                   uint32_t weight) {
  std::size_t i = 0;
#if TANZ_ZOOM_SSE2
  const __m128i w = _mm_set1_epi32(static_cast<int32_t>(weight));
  for (; i + 4 <= count; i += 4) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    __m128i* s = reinterpret_cast<__m128i*>(sum + i);
    _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), MultiplyLow(r, w)));
  }
#endif
  for (; i < count; ++i) sum[i] += weight * row[i];
}

// Only adds, so the caller has to zero the sums before the first line of each destination line.
// Samples up to 65535 with a total weight below 2^31 stay under 2^47, which a double represents
// exactly.
void AccumulateRowWide(double* sum, const uint32_t* row, std::size_t count, uint32_t weight) {
  const double w = weight;
  for (std::size_t i = 0; i < count; ++i) sum[i] += w * static_cast<double>(row[i]);
}

void StoreRow(const uint32_t* row, std::size_t count, int32_t sampleBytes, uint8_t* out) {
  StoreValues(count, sampleBytes, out, [row](std::size_t i) { return row[i]; });
}

void StoreRowQuotient(const uint32_t* sum, std::size_t count, uint32_t divisor,
                      int32_t sampleBytes, uint8_t* out) {
  // The whole row shares one divisor, so its multiplier and shifts are worked out once.
  const ZoomDivisor d = MakeZoomDivisor(divisor);
  std::size_t i = 0;
#if TANZ_ZOOM_SSE2
  if (sampleBytes == 1) {
    // Eight quotients a step; each keeps its low byte, as a scalar store would.
    const __m128i multiplier = _mm_set1_epi32(static_cast<int32_t>(d.multiplier));
    const __m128i shift1 = _mm_cvtsi32_si128(static_cast<int32_t>(d.shift1));
    const __m128i shift2 = _mm_cvtsi32_si128(static_cast<int32_t>(d.shift2));
    // The packs below saturate. Without the mask a quotient of 300 would be stored as 255, while
    // StoreSample keeps its low byte, 44.
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (; i + 8 <= count; i += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 4));
      const __m128i qa = _mm_and_si128(DivideLanes(a, multiplier, shift1, shift2), lowByte);
      const __m128i qb = _mm_and_si128(DivideLanes(b, multiplier, shift1, shift2), lowByte);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(qa, qb), _mm_setzero_si128());
      // Writes exactly 8 bytes, so the last step cannot run past the output line.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
    }
  }
#endif
  // Finishes the values left over from the groups of eight, or the whole row for 16-bit samples.
  // The lambda counts from 0 again, hence the i + j.
  StoreValues(count - i, sampleBytes, out + i * static_cast<std::size_t>(sampleBytes),
              [sum, d, i](std::size_t j) { return ZoomDivide(sum[i + j], d); });
}

void StoreRowQuotientWide(const double* sum, std::size_t count, uint32_t divisor,
                          int32_t sampleBytes, uint8_t* out) {
  const double d = divisor;
  StoreValues(count, sampleBytes, out,
              [sum, d](std::size_t i) { return static_cast<uint32_t>(sum[i] / d); });
}

// The order of the rows matters: `weight` belongs to the older line and `lastWeight` to the newer.
// With weights 1 and 2 and divisor 3, an older value of 30 and a newer one of 60 give (120 + 30) /
// 3 = 50.
void StoreRowBlend(const uint32_t* older, const uint32_t* newer, std::size_t count,
                   const ZoomTableEntry& entry, bool wide, int32_t sampleBytes, uint8_t* out) {
  if (!wide) {
    const uint32_t lw = static_cast<uint32_t>(entry.weight);
    const uint32_t rw = static_cast<uint32_t>(entry.lastWeight);
    const uint32_t d = entry.divisor;
    StoreValues(count, sampleBytes, out,
                [=](std::size_t i) { return (rw * newer[i] + lw * older[i]) / d; });
    return;
  }
  const long double lw = entry.weight;
  const long double rw = entry.lastWeight;
  const long double d = entry.divisor;
  StoreValues(count, sampleBytes, out, [=](std::size_t i) {
    return static_cast<uint32_t>((rw * newer[i] + lw * older[i]) / d);
  });
}

void ExpandBitsToBytes(const uint8_t* bits, std::size_t pixels, uint8_t* bytes) {
  for (std::size_t i = 0; i < pixels; ++i) {
    // The leftmost pixel is the highest bit: pixel 10 is tested in byte 1 with mask 0x80 >> 2 =
    // 0x20. Using 0 and 255 lets the 8-bit kernels average the pixels as grey.
    bytes[i] = (bits[i >> 3] & (0x80u >> (i & 7))) ? 255 : 0;
  }
}

void PackBytesToBits(const uint8_t* bytes, std::size_t pixels, uint8_t* bits) {
  for (std::size_t i = 0; i < pixels; ++i) {
    // Clearing each byte at its first pixel lets the caller pass an uninitialised line and leaves
    // the padding bits 0; with 10 pixels those are the low six bits of the second byte.
    if ((i & 7) == 0) bits[i >> 3] = 0;
    // Averaged greys are cut at the middle, so 127 becomes a clear bit and 128 a set one.
    if (bytes[i] >= 128) bits[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
  }
}

}  // namespace tanzelot
