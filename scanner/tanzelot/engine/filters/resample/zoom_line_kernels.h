#pragma once
// Per-line passes of the resampler. Rows hold one unsigned value per channel and
// destination pixel; samples are bytes or little-endian 16-bit values.
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

namespace tanzelot {

struct ZoomSampleLayout {
  int32_t channels;     // 1, 3 or 4
  int32_t sampleBytes;  // 1 or 2
};

// Horizontal passes. "wide" sums in extended precision where 32 bits could overflow;
// the results are the same truncated quotients.
void ScaleLineByArea(const uint8_t* source, const ZoomTableEntry* table, int32_t destinationPixels,
                     int32_t fullWeight, ZoomSampleLayout layout, bool wide, uint32_t* row);
// The narrow area pass over the fixed-width plan of BuildAreaTaps (taps 2, 4 or 8);
// gives what ScaleLineByArea gives for the same table. largestWeight is what
// BuildAreaTaps returned.
void ScaleLineByAreaTaps(const uint8_t* source, const ZoomAreaSpan* spans, const uint32_t* weights,
                         int32_t taps, uint32_t largestWeight, int32_t destinationPixels,
                         int32_t sourcePixels, ZoomSampleLayout layout, uint32_t* row);
void ScaleLineByInterpolation(const uint8_t* source, const ZoomTableEntry* table,
                              int32_t destinationPixels, int32_t sourcePixels,
                              ZoomSampleLayout layout, bool wide, uint32_t* row);
void CopyLineSamples(const uint8_t* source, int32_t pixels, ZoomSampleLayout layout, uint32_t* row);

// sum[i] = weight x row[i]: opens a sum without clearing it first.
void WeighRow(uint32_t* sum, const uint32_t* row, std::size_t count, uint32_t weight);
// sum[i] += weight x row[i].
void AccumulateRow(uint32_t* sum, const uint32_t* row, std::size_t count, uint32_t weight);
void AccumulateRowWide(double* sum, const uint32_t* row, std::size_t count, uint32_t weight);

// Vertical results, stored as the low 8 or 16 bits of each value.
void StoreRow(const uint32_t* row, std::size_t count, int32_t sampleBytes, uint8_t* out);
void StoreRowQuotient(const uint32_t* sum, std::size_t count, uint32_t divisor,
                      int32_t sampleBytes, uint8_t* out);
void StoreRowQuotientWide(const double* sum, std::size_t count, uint32_t divisor,
                          int32_t sampleBytes, uint8_t* out);
// (rightWeight x newer + leftWeight x older) / divisor.
void StoreRowBlend(const uint32_t* older, const uint32_t* newer, std::size_t count,
                   const ZoomTableEntry& entry, bool wide, int32_t sampleBytes, uint8_t* out);

// 1-bit lines, most significant bit first, set bit = light: 255 for a set bit; a byte
// of 128 or more sets its bit. Packing writes every byte of the packed line.
void ExpandBitsToBytes(const uint8_t* bits, std::size_t pixels, uint8_t* bytes);
void PackBytesToBits(const uint8_t* bytes, std::size_t pixels, uint8_t* bits);

}  // namespace tanzelot
