/*
 * Decides on the dialog's thread when the stored preview is processed again and with which
 * parameters, and keeps the histogram's bars and marks. A request builds a whole parameter set
 * here and stores it under the worker's lock. A park that takes a pass away leaves a debt in
 * `passOwed_`, which a later resume or release pays with a fresh request. `workerHeld_` turns
 * requests into mere storing until the release.
 */
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"

#include <algorithm>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/twain/tick_count.h"

namespace tanzelot {

namespace {
constexpr int kHistogramBins = 256;
}  // namespace

// `worker_` is declared last, so the three helpers it refers to exist before it and are destroyed
// after it.
WqPreview::WqPreview() : worker_(&TickCountMs, pass_, window_, wait_) {}

WqPreview::~WqPreview() { worker_.Stop(); }

void WqPreview::Connect(const PreviewLinks& links) { links_ = links; }

int WqPreview::StartReprocessThread() {
  // A new window: no transfer holds the session yet and no pass is owed.
  workerHeld_ = false;
  passOwed_ = false;
  return worker_.Start();
}

int WqPreview::StopReprocessThread() { return worker_.Stop(); }

int WqPreview::BuildParameters(ScanParameters* out, int request) {
  // Without settings the result is 2 and `out` stays untouched.
  if (links_.settings == nullptr) return 2;
  BuilderInputs in;
  in.settings = links_.settings;
  if (links_.view != nullptr) {
    const CropRect crop = links_.view->GetCropRect();
    in.crop[0] = crop.left;
    in.crop[1] = crop.top;
    in.crop[2] = crop.right;
    in.crop[3] = crop.bottom;
    const RECT pane = links_.view->PreviewPaneRect();
    in.pane = tanzelot::PaneRect{pane.left, pane.top, pane.right, pane.bottom};
  }
  in.preview = previewParams_;
  in.previewPresent = previewPresent_.load();
  // The marks last set by UpdateHistogramDisplay feed the build, so that call has to come first
  // when fresh levels are to count.
  in.autoBlackPoint = displayBlack_;
  in.autoWhitePoint = displayWhite_;
  in.autoGamma = displayGamma_;
  if (ScanSession* session = Session()) in.scanner = session->scanner;
  return BuildScanParameters(out, request, in);
}

int WqPreview::RequestReprocess(int delayMs) {
  if (!previewPresent_.load()) {
    worker_.SetNothingToDo();
    return 0;
  }
  ScanParameters built{};
  const int status = BuildParameters(&built, request::kReprocess);
  // This request's pass covers what an earlier park took away; while held it is owed.
  passOwed_ = workerHeld_;
  worker_.Request(workerHeld_ ? -1 : delayMs, [&] { reprocessParams_ = built; });
  return status;
}

void WqPreview::WaitForReprocess() {
  // Nothing runs before the hold ends.
  if (!workerHeld_) worker_.WaitForEvent();
}

void WqPreview::ParkWorker() {
  if (!previewPresent_.load()) {
    worker_.Park(nullptr);
    worker_.SetNothingToDo();
    return;
  }
  ScanParameters built{};
  BuildParameters(&built, request::kReprocess);
  // The debt is only ever added here: a second park in a row finds no pass to take, and must not
  // erase what the first one recorded.
  if (worker_.Park([&] { reprocessParams_ = built; })) passOwed_ = true;
}

void WqPreview::ResumeWorker() {
  if (workerHeld_ || !passOwed_) return;
  passOwed_ = false;
  if (previewPresent_.load()) RequestReprocess(0);
}

void WqPreview::HoldWorker() {
  ParkWorker();
  workerHeld_ = true;
}

void WqPreview::ReleaseWorker() {
  // The flag falls first, since ResumeWorker returns at once while it is set.
  workerHeld_ = false;
  ResumeWorker();
}

void WqPreview::ForgetPreview() {
  // Parking comes before the flag is cleared, so no pass is running when the preview vanishes. It
  // may record a debt, which is why `passOwed_` is cleared afterwards.
  ParkWorker();
  previewPresent_.store(false);
  passOwed_ = false;
  zoomDepth_ = 0;
  worker_.SetNothingToDo();
}

int WqPreview::RebuildPreviewParameters() {
  ScanParameters built{};
  const int status = BuildParameters(&built, request::kPreview);
  if (status == 0) previewParams_ = built;
  return status;
}

void WqPreview::UpdateHistogramDisplay() {
  ScanSession* session = Session();
  if (!previewPresent_.load() || session == nullptr) {
    displayBlack_ = 0;
    displayWhite_ = 256;
    displayGamma_ = 1000;
    return;
  }
  int32_t reverse = 0;
  if (links_.settings != nullptr) links_.settings->ReadDword("AdjustColorReverse", 0, &reverse);
  if (PreviewService(session, preview_service::kHistogramBars, histogramBars_, kHistogramBins) == 0 && reverse != 0) {
    std::reverse(histogramBars_, histogramBars_ + kHistogramBins);
  }
  ScanParameters levels{};
  // On failure the previous marks stay.
  if (PreviewService(session, preview_service::kAutoLevels, &levels, sizeof(levels)) != 0) return;
  // Reversal mirrors the levels and swaps their roles: black 10 and white 240 become black 15 and
  // white 245.
  if (reverse != 0) {
    displayBlack_ = 255 - levels.whitePoint[0];
    displayWhite_ = 255 - levels.blackPoint[0];
  } else {
    displayBlack_ = levels.blackPoint[0];
    displayWhite_ = levels.whitePoint[0];
  }
  displayGamma_ = levels.gamma[0];
}

void WqPreview::InvalidateImage(bool wholePane) {
  if (links_.view == nullptr) return;
  HWND window = links_.view->Window();
  if (window == nullptr) return;
  const RECT rect = wholePane ? links_.view->PreviewPaneRect() : links_.view->ImageRect();
  InvalidateRect(window, &rect, FALSE);
}

void WqPreview::InvalidateHistogram() {
  if (links_.view == nullptr) return;
  HWND parent = links_.view->HistogramParent();
  if (parent == nullptr) return;
  if (HWND control = GetDlgItem(parent, kHistogramControlId)) InvalidateRect(control, nullptr, FALSE);
}

}  // namespace tanzelot
