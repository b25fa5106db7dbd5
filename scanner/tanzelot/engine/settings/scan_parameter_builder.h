#pragma once
// Builds the scan parameters from the scan dialog's settings, its crop rectangle and
// preview pane, and the last preview, for a final scan, a preview, a zoom or a
// re-processing pass.
#include <cstdint>
#include <functional>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

class WqScanner_BaseScanner;

namespace request {
constexpr int kFinalScan = 1;
constexpr int kPreview = 5;
constexpr int kZoom = 6;
constexpr int kReprocess = 7;
}  // namespace request

struct PaneRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// The feeder as the caller found it, for a final scan.
struct FeederReading {
  int status = 0;       // 0, or the status of the question that failed
  bool loaded = false;  // the feeder can be used and holds paper
};

struct BuilderInputs {
  SettingsBackend* settings = nullptr;
  double crop[4] = {0, 0, 0, 0};      // mm within the preview area; all zero: no crop
  PaneRect pane;                       // the preview pane, pixels
  ScanParameters preview{};            // the last preview's record (its area is the preview area)
  bool previewPresent = false;
  int32_t autoBlackPoint = 0, autoWhitePoint = 255, autoGamma = 1000;  // marks of the preview's auto levels
  WqScanner_BaseScanner* scanner = nullptr;  // the session's scanner; may be null
  // Asks the feeder; called only for a final scan whose settings are valid. Null when
  // there is no scanner to ask: the final scan then fails with 2.
  std::function<FeederReading()> askFeeder;
};

// Fills `out` for the request. Requests 1, 5 and 6 validate the settings first and
// return a failure with `out` untouched; unknown requests give 2.
int BuildScanParameters(ScanParameters* out, int request, const BuilderInputs& in);

}  // namespace tanzelot
