// One re-processing pass: the stored preview through the stages again, into the preview
// image and the display bitmap; and what the main dialog is told after it.
#include <vector>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/ui/preview/preview_line_copy.h"
#include "scanner/tanzelot/ui/preview/reprocess_pace.h"
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"

namespace tanzelot {

namespace {
constexpr int kNoMemory = 1;
constexpr int kWrongState = 3;
}  // namespace

void WqPreview::Pass::TakeParametersLocked() { owner_.passParams_ = owner_.reprocessParams_; }

int WqPreview::Pass::Run(const std::function<bool()>& stillWanted) {
  WqPreview& p = owner_;
  ScanSession* session = p.Session();
  if (session == nullptr) return kWrongState;
  ScanParameters params = p.passParams_;
  const bool mirror = IsMirrored(params.orientation);
  int status = 0;
  {
    std::lock_guard<std::mutex> lock(p.bitmapLock_);
    if (p.CreateDib(24, params.outHeight, params.outWidth, params.outDpi) != 0) return kNoMemory;
    // A display bitmap of another size is remade: the whole pane is repainted then.
    if (p.MatchDisplaySizeLocked(&status)) p.paneRemade_.store(true);
  }
  if (status != 0) return status;

  const int lines = p.height();
  std::vector<uint8_t> line(static_cast<size_t>(p.width()) * 3);
  int n = 0;
  try {
    status = OpenScanStage(session, &params, scan_type::kType1 | scan_type::kReprocess);
    if (status == 0) status = StartScanPage(session, &params);
    for (; status == 0 && n < lines && stillWanted(); ++n) {
      status = ReadScanLine(session, line.data());
      if (status == 0) p.StoreLine(n, line.data(), mirror);
      PaceReprocessLine();
    }
  } catch (...) {
    // The stage is let go before the worker turns the failure into the pass's status.
    StatusOfStep([&] { return CloseScanStage(session); });
    throw;
  }
  if (status == 0 && n < lines) NoteReprocessPassLeft();
  if (session->pageOpen) FinishScanPage(session, status);
  CloseScanStage(session);
  return status;
}

void WqPreview::Window::PassCompleted(int) {
  // Invalidate only: the dialog's thread may be waiting for the worker, and it paints
  // when it is free.
  owner_.InvalidateImage(owner_.paneRemade_.exchange(false));
}

}  // namespace tanzelot
