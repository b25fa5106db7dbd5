#include "scanner/tanzelot/engine/filters/resample/zoom_line_kernels.h"

namespace tanzelot {
namespace {

template <int kSampleBytes>
inline uint32_t LoadSample(const uint8_t* p) {
  if constexpr (kSampleBytes == 1) {
    return p[0];
  } else {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
  }
}

template <int kSampleBytes>
inline void StoreSample(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  if constexpr (kSampleBytes == 2) p[1] = static_cast<uint8_t>(value >> 8);
}

inline uint32_t LoadSampleAt(const uint8_t* p, int32_t sampleBytes) {
  return sampleBytes == 1 ? LoadSample<1>(p) : LoadSample<2>(p);
}

template <typename ValueAt>
void StoreValues(std::size_t count, int32_t sampleBytes, uint8_t* out, ValueAt valueAt) {
  if (sampleBytes == 1) {
    for (std::size_t i = 0; i < count; ++i) StoreSample<1>(out + i, valueAt(i));
  } else {
    for (std::size_t i = 0; i < count; ++i) StoreSample<2>(out + 2 * i, valueAt(i));
  }
}

// Unsigned 32-bit sums: the set-up chooses this only where they cannot overflow.
template <int kSampleBytes, int kChannels>
void AreaNarrow(const uint8_t* source, const ZoomTableEntry* table, int32_t count,
                uint32_t fullWeight, uint32_t* row) {
  constexpr std::size_t kStride = static_cast<std::size_t>(kSampleBytes) * kChannels;
  for (int32_t k = 0; k < count; ++k) {
    const ZoomTableEntry& e = table[k];
    const uint8_t* p = source + static_cast<std::size_t>(e.index) * kStride;
    uint32_t sum[kChannels];
    for (int c = 0; c < kChannels; ++c) sum[c] = static_cast<uint32_t>(e.weight) * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    for (int32_t j = e.index + 1; j <= e.lastFull; ++j) {
      p += kStride;
      for (int c = 0; c < kChannels; ++c) sum[c] += fullWeight * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    }
    if (e.lastWeight != 0) {
      p += kStride;
      for (int c = 0; c < kChannels; ++c) sum[c] += static_cast<uint32_t>(e.lastWeight) * LoadSample<kSampleBytes>(p + c * kSampleBytes);
    }
    for (int c = 0; c < kChannels; ++c) row[c] = sum[c] / e.divisor;
    row += kChannels;
  }
}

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

void ScaleLineByInterpolation(const uint8_t* source, const ZoomTableEntry* table,
                              int32_t destinationPixels, int32_t sourcePixels,
                              ZoomSampleLayout layout, bool wide, uint32_t* row) {
  const std::size_t sampleBytes = static_cast<std::size_t>(layout.sampleBytes);
  const std::size_t channels = static_cast<std::size_t>(layout.channels);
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

void CopyLineSamples(const uint8_t* source, int32_t pixels, ZoomSampleLayout layout, uint32_t* row) {
  const std::size_t count = static_cast<std::size_t>(pixels) * static_cast<std::size_t>(layout.channels);
  if (layout.sampleBytes == 1) {
    for (std::size_t i = 0; i < count; ++i) row[i] = LoadSample<1>(source + i);
  } else {
    for (std::size_t i = 0; i < count; ++i) row[i] = LoadSample<2>(source + 2 * i);
  }
}

void AccumulateRow(uint32_t* sum, const uint32_t* row, std::size_t count, uint32_t weight) {
  for (std::size_t i = 0; i < count; ++i) sum[i] += weight * row[i];
}

void AccumulateRowWide(double* sum, const uint32_t* row, std::size_t count, uint32_t weight) {
  const double w = weight;
  for (std::size_t i = 0; i < count; ++i) sum[i] += w * static_cast<double>(row[i]);
}

void StoreRow(const uint32_t* row, std::size_t count, int32_t sampleBytes, uint8_t* out) {
  StoreValues(count, sampleBytes, out, [row](std::size_t i) { return row[i]; });
}

void StoreRowQuotient(const uint32_t* sum, std::size_t count, uint32_t divisor,
                      int32_t sampleBytes, uint8_t* out) {
  StoreValues(count, sampleBytes, out, [sum, divisor](std::size_t i) { return sum[i] / divisor; });
}

void StoreRowQuotientWide(const double* sum, std::size_t count, uint32_t divisor,
                          int32_t sampleBytes, uint8_t* out) {
  const double d = divisor;
  StoreValues(count, sampleBytes, out,
              [sum, d](std::size_t i) { return static_cast<uint32_t>(sum[i] / d); });
}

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
    bytes[i] = (bits[i >> 3] & (0x80u >> (i & 7))) ? 255 : 0;
  }
}

void PackBytesToBits(const uint8_t* bytes, std::size_t pixels, uint8_t* bits) {
  for (std::size_t i = 0; i < pixels; ++i) {
    if ((i & 7) == 0) bits[i >> 3] = 0;
    if (bytes[i] >= 128) bits[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
  }
}

}  // namespace tanzelot
