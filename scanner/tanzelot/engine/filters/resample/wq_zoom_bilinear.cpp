#include "scanner/tanzelot/engine/filters/resample/wq_zoom_bilinear.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "scanner/tanzelot/engine/filters/resample/zoom_buffer_plan.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

// Sizes at or above these make 32-bit sums of weight x sample overflow possible.
constexpr int32_t kWideLimit8 = 16777216;
constexpr int32_t kWideLimit16 = 65536;

// No buffer may be larger than operator new[] can be asked for.
constexpr std::size_t kMaxBufferBytes = static_cast<std::size_t>(PTRDIFF_MAX);

template <typename T>
std::unique_ptr<T[]> AllocateZeroed(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

bool NeedsWide(int32_t destination, int32_t source, int32_t limit) {
  return destination != source && std::max(destination, source) >= limit;
}

}  // namespace

int WQ_ZoomBilinear::Setup(int32_t destinationWidth, int32_t destinationLines,
                           int32_t sourceWidth, int32_t sourceLines, int32_t bits, int32_t mode) {
  Reset();
  if (destinationWidth <= 0 || destinationLines <= 0 || sourceWidth <= 0 || sourceLines <= 0 ||
      !IsZoomBitDepth(bits) || mode != kZoomModeBilinear) {
    Reset();
    return status::kBadArgument;
  }
  ZoomBufferPlan plan{};
  if (PlanZoomBuffers(destinationWidth, destinationLines, sourceWidth, bits, kMaxBufferBytes, &plan) != status::kOk) {
    Reset();
    return status::kNoMemory;
  }
  mode_ = mode;
  destinationWidth_ = destinationWidth;
  destinationLines_ = destinationLines;
  sourceWidth_ = sourceWidth;
  sourceLines_ = sourceLines;
  bits_ = bits;
  layout_ = ZoomSampleLayout{ZoomChannelsOf(bits), ZoomSampleBytesOf(bits)};
  const int32_t wideLimit = layout_.sampleBytes == 2 ? kWideLimit16 : kWideLimit8;
  wideX_ = NeedsWide(destinationWidth, sourceWidth, wideLimit);
  wideY_ = NeedsWide(destinationLines, sourceLines, wideLimit);
  rowValues_ = plan.rowValues;

  rows_[0] = AllocateZeroed<uint32_t>(plan.rowValues);
  rows_[1] = AllocateZeroed<uint32_t>(plan.rowValues);
  if (bits == 1) byteLine_ = AllocateZeroed<uint8_t>(plan.byteLinePixels);
  xTable_ = AllocateZeroed<ZoomTableEntry>(plan.xEntries);
  yTable_ = AllocateZeroed<ZoomTableEntry>(plan.yEntries);
  if (!rows_[0] || !rows_[1] || (bits == 1 && !byteLine_) || !xTable_ || !yTable_) {
    Reset();
    return status::kNoMemory;
  }
  if (destinationWidth >= sourceWidth) {
    BuildInterpolationTable(sourceWidth, destinationWidth, xTable_.get());
  } else if (BuildAreaTable(destinationWidth, sourceWidth, xTable_.get())) {
    wideX_ = true;
  }
  PlanAreaTaps();
  if (destinationLines >= sourceLines) {
    BuildInterpolationTable(sourceLines, destinationLines, yTable_.get());
  } else if (BuildAreaTable(destinationLines, sourceLines, yTable_.get())) {
    wideY_ = true;
  }
  if (destinationLines < sourceLines && wideY_) {
    wideSum_ = AllocateZeroed<double>(plan.rowValues);
    if (!wideSum_) {
      Reset();
      return status::kNoMemory;
    }
  }
  active_ = (destinationWidth != sourceWidth || destinationLines != sourceLines) ? 1 : 0;
  return status::kOk;
}

// Strong narrow reductions get the fixed-width horizontal pass. Without it (no plan
// fits, or its buffers cannot be had) the entry-by-entry pass gives the same lines.
void WQ_ZoomBilinear::PlanAreaTaps() {
  xTaps_ = 0;
  if (destinationWidth_ >= sourceWidth_ || wideX_) return;
  const int32_t taps = AreaTapCount(xTable_.get(), destinationWidth_, sourceWidth_);
  if (taps == 0) return;
  const std::size_t entries = static_cast<std::size_t>(destinationWidth_);
  const std::size_t perEntry = static_cast<std::size_t>(taps) * sizeof(uint32_t);
  if (entries > kMaxBufferBytes / perEntry || entries > kMaxBufferBytes / sizeof(ZoomAreaSpan)) return;
  xSpans_.reset(new (std::nothrow) ZoomAreaSpan[entries]);
  xWeights_.reset(new (std::nothrow) uint32_t[entries * static_cast<std::size_t>(taps)]);
  if (!xSpans_ || !xWeights_) {
    xSpans_.reset();
    xWeights_.reset();
    return;
  }
  xLargestWeight_ = BuildAreaTaps(xTable_.get(), destinationWidth_, sourceWidth_, static_cast<uint32_t>(destinationWidth_),
                taps, xSpans_.get(), xWeights_.get());
  xTaps_ = taps;
}

void WQ_ZoomBilinear::Reset() { ClearBilinear(); }

void WQ_ZoomBilinear::ClearBilinear() {
  rows_[0].reset();
  rows_[1].reset();
  wideSum_.reset();
  byteLine_.reset();
  xTable_.reset();
  xTaps_ = 0;
  xLargestWeight_ = 0;
  xSpans_.reset();
  xWeights_.reset();
  yTable_.reset();
  layout_ = ZoomSampleLayout{};
  rowValues_ = 0;
  sourceCounter_ = 0;
  currentRow_ = 0;
  pending_ = false;
  wideX_ = false;
  wideY_ = false;
  yEntry_ = 0;
  ClearCommonState();
}

int WQ_ZoomBilinear::PushLine(const uint8_t* line) {
  if (line == nullptr) return status::kBadArgument;
  if (linesReady_ > 0) return status::kWrongState;
  // Not set up, or every source line taken: the tables hold nothing for another line.
  if (!yTable_ || sourceCounter_ >= sourceLines_) return status::kWrongState;
  const uint8_t* source = line;
  if (bits_ == 1) {
    ExpandBitsToBytes(line, static_cast<std::size_t>(sourceWidth_), byteLine_.get());
    source = byteLine_.get();
  }
  if (destinationLines_ < sourceLines_) {
    TakeLineByArea(source);
  } else {
    TakeLineByInterpolation(source);
  }
  return status::kOk;
}

void WQ_ZoomBilinear::ScaleHorizontally(const uint8_t* source, uint32_t* row) const {
  if (xTaps_ != 0) {
    ScaleLineByAreaTaps(source, xSpans_.get(), xWeights_.get(), xTaps_, xLargestWeight_,
                        destinationWidth_, sourceWidth_, layout_, row);
  } else if (destinationWidth_ < sourceWidth_) {
    ScaleLineByArea(source, xTable_.get(), destinationWidth_, destinationWidth_, layout_, wideX_, row);
  } else if (destinationWidth_ == sourceWidth_) {
    CopyLineSamples(source, sourceWidth_, layout_, row);
  } else {
    ScaleLineByInterpolation(source, xTable_.get(), destinationWidth_, sourceWidth_, layout_, wideX_, row);
  }
}

void WQ_ZoomBilinear::TakeLineByArea(const uint8_t* source) {
  ScaleHorizontally(source, rows_[1].get());
  AccumulatePendingLine();
}

// Adds row 1 to the current destination line with the weight of the source line at
// the counter. Also runs alone after a pull, for a source line shared by two entries.
void WQ_ZoomBilinear::AccumulatePendingLine() {
  pending_ = false;
  const ZoomTableEntry& e = yTable_[static_cast<std::size_t>(yEntry_)];
  const int32_t c = sourceCounter_;
  if (c == e.index && wideSum_) std::fill_n(wideSum_.get(), rowValues_, 0.0);
  uint32_t weight = static_cast<uint32_t>(e.lastWeight);
  if (c == e.index) {
    weight = static_cast<uint32_t>(e.weight);
  } else if (c <= e.lastFull) {
    weight = static_cast<uint32_t>(destinationLines_);
  }
  if (wideSum_) {
    AccumulateRowWide(wideSum_.get(), rows_[1].get(), rowValues_, weight);
  } else if (c == e.index) {
    // The first line of a destination line opens its sum.
    WeighRow(rows_[0].get(), rows_[1].get(), rowValues_, weight);
  } else {
    AccumulateRow(rows_[0].get(), rows_[1].get(), rowValues_, weight);
  }
  if (c == e.endOrGroup) {
    linesReady_ = 1;
    // The trailing partial line opens the next entry too: take it in again after the
    // pull. (Whatever its smoothed weight, or the counter and the lines drift apart.)
    if (e.remainder != 0) {
      sourceCounter_ -= 1;
      pending_ = true;
    }
  }
  sourceCounter_ += 1;
}

void WQ_ZoomBilinear::TakeLineByInterpolation(const uint8_t* source) {
  ScaleHorizontally(source, rows_[currentRow_].get());
  const ZoomTableEntry& e = yTable_[static_cast<std::size_t>(yEntry_)];
  const int32_t c = sourceCounter_;
  if (c == 0) {
    // The first line alone is enough only when nothing is interpolated between lines.
    if (sourceLines_ == 1 || destinationLines_ == sourceLines_) linesReady_ = e.endOrGroup;
  } else if (c >= e.index) {
    linesReady_ = e.endOrGroup;
  }
  if (destinationLines_ > sourceLines_ && sourceLines_ > 1) currentRow_ ^= 1;
  sourceCounter_ += 1;
}

int WQ_ZoomBilinear::PullLine(uint8_t* line) {
  if (line == nullptr) return status::kBadArgument;
  if (linesReady_ <= 0 || !yTable_ || yEntry_ >= destinationLines_) return status::kWrongState;
  const ZoomTableEntry& e = yTable_[static_cast<std::size_t>(yEntry_)];
  uint8_t* out = bits_ == 1 ? byteLine_.get() : line;
  const int32_t sampleBytes = layout_.sampleBytes;
  if (destinationLines_ > sourceLines_ && sourceLines_ > 1) {
    // After the flip the current row is the older of the two lines.
    StoreRowBlend(rows_[currentRow_].get(), rows_[currentRow_ ^ 1].get(), rowValues_, e, wideY_,
                  sampleBytes, out);
  } else if (destinationLines_ < sourceLines_) {
    if (wideSum_) {
      StoreRowQuotientWide(wideSum_.get(), rowValues_, e.divisor, sampleBytes, out);
    } else {
      StoreRowQuotient(rows_[0].get(), rowValues_, e.divisor, sampleBytes, out);
    }
  } else {
    // Equal heights, or one source line repeated: there is no second line to blend.
    StoreRow(rows_[0].get(), rowValues_, sampleBytes, out);
  }
  if (bits_ == 1) PackBytesToBits(byteLine_.get(), static_cast<std::size_t>(destinationWidth_), line);
  yEntry_ += 1;
  linesReady_ -= 1;
  if (pending_) AccumulatePendingLine();
  return status::kOk;
}

}  // namespace tanzelot
