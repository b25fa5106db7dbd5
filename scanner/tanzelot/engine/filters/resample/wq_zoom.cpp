/*
 * Forwards the streaming calls to an implementation object that Setup creates and Reset destroys.
 * The line buffers and the live counters belong to that object, while the front end keeps its own
 * copy of the sizes and the mode. Before Setup, pushing and pulling report a wrong state.
 */
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"

#include <limits>
#include <new>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom_bilinear.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {

int32_t ZoomBitsOfScanFormat(uint32_t scanFormat) {
  if (scanFormat == format::kHalftone) return 1;
  // Such a value has no int32_t form; 0 is not a bit depth the resampler accepts, so its Setup
  // refuses the page.
  if (scanFormat > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(scanFormat);
}

WQ_Zoom::~WQ_Zoom() { WQ_Zoom::ClearFrontEnd(); }

int WQ_Zoom::Setup(int32_t destinationWidth, int32_t destinationLines, int32_t sourceWidth,
                   int32_t sourceLines, int32_t bits, int32_t mode) {
  if (implementation_) return status::kWrongState;
  mode_ = mode;
  // Shrinking 100 pixels to 50 runs as mode 2 whatever was asked. Enlarging a 5 x 5 source turns
  // mode 0 into 2 but leaves mode 1 alone, unless the page is 1-bit.
  if (destinationWidth < sourceWidth || destinationLines < sourceLines ||
      ((sourceWidth < 6 || sourceLines < 6) && mode != 1) || bits == 1) {
    mode_ = kZoomModeBilinear;
  }
  if (mode_ != 0 && mode_ != kZoomModeBilinear) return status::kBadArgument;
  implementation_.reset(new (std::nothrow) WQ_ZoomBilinear());
  if (!implementation_) return status::kBadArgument;
  destinationWidth_ = destinationWidth;
  destinationLines_ = destinationLines;
  sourceWidth_ = sourceWidth;
  sourceLines_ = sourceLines;
  bits_ = bits;
  return implementation_->Setup(destinationWidth, destinationLines, sourceWidth, sourceLines, bits, mode_);
}

void WQ_Zoom::Reset() { ClearFrontEnd(); }

void WQ_Zoom::ClearFrontEnd() {
  if (implementation_) {
    implementation_->Reset();
    implementation_.reset();
  }
  ClearCommonState();
}

void WQ_Zoom::ClearCommonState() {
  linesReady_ = 0;
  active_ = 0;
  mode_ = 0;
  destinationWidth_ = 0;
  destinationLines_ = 0;
  sourceWidth_ = 0;
  sourceLines_ = 0;
  bits_ = 0;
}

int WQ_Zoom::PushLine(const uint8_t* line) {
  return implementation_ ? implementation_->PushLine(line) : status::kWrongState;
}

int WQ_Zoom::PullLine(uint8_t* line) {
  return implementation_ ? implementation_->PullLine(line) : status::kWrongState;
}

int32_t WQ_Zoom::LinesReady() const {
  // The implementation counts in its own linesReady_; the front end's copy stays 0 and only
  // answers while there is no implementation.
  return implementation_ ? implementation_->linesReady_ : linesReady_;
}

bool WQ_Zoom::IsActive() const {
  return (implementation_ ? implementation_->active_ : active_) != 0;
}

}  // namespace tanzelot
