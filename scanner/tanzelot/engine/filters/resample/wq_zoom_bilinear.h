#pragma once
// The resampler behind WQ_Zoom: area averaging where the destination is smaller,
// corner-aligned linear interpolation where it is not, horizontally before vertically,
// with integer weights from tables built at Setup and never more than two rows held.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/filters/resample/zoom_line_kernels.h"
#include "scanner/tanzelot/engine/filters/resample/zoom_tables.h"

namespace tanzelot {

class WQ_ZoomBilinear : public WQ_Zoom {
 public:
  WQ_ZoomBilinear() = default;
  ~WQ_ZoomBilinear() override = default;

  // Resets first. 2 (reset) for a size <= 0, an unsupported bit depth or a mode other
  // than 2; 1 (reset) when a buffer size overflows or an allocation fails.
  int Setup(int32_t destinationWidth, int32_t destinationLines, int32_t sourceWidth,
            int32_t sourceLines, int32_t bits, int32_t mode) override;
  void Reset() override;
  int PushLine(const uint8_t* line) override;
  int PullLine(uint8_t* line) override;

  // Whether the horizontal / vertical pass works in floating point because 32-bit
  // sums could overflow.
  bool WideX() const { return wideX_; }
  bool WideY() const { return wideY_; }

 private:
  void ScaleHorizontally(const uint8_t* source, uint32_t* row) const;
  void TakeLineByArea(const uint8_t* source);
  void AccumulatePendingLine();
  void TakeLineByInterpolation(const uint8_t* source);
  void PlanAreaTaps();
  void ClearBilinear();

  ZoomSampleLayout layout_{};
  std::size_t rowValues_ = 0;
  int32_t sourceCounter_ = 0;  // index of the next source line
  int32_t currentRow_ = 0;     // enlargement: the row the next line goes into
  bool pending_ = false;       // the last line is shared with the next area entry
  bool wideX_ = false;
  bool wideY_ = false;
  // Rows of horizontally scaled values; both start zeroed. In a reduction row 0 is the
  // accumulator (wideSum_ instead when the vertical pass is wide).
  std::unique_ptr<uint32_t[]> rows_[2];
  std::unique_ptr<double[]> wideSum_;
  std::unique_ptr<uint8_t[]> byteLine_;  // 1-bit pages: one byte per pixel
  std::unique_ptr<ZoomTableEntry[]> xTable_;
  // Fixed-width plan of a narrow horizontal reduction; xTaps_ is 0 without one.
  int32_t xTaps_ = 0;
  uint32_t xLargestWeight_ = 0;
  std::unique_ptr<ZoomAreaSpan[]> xSpans_;
  std::unique_ptr<uint32_t[]> xWeights_;
  std::unique_ptr<ZoomTableEntry[]> yTable_;
  int32_t yEntry_ = 0;  // next destination line
};

}  // namespace tanzelot
