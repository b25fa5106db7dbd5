// The preview scan: RunPreviewScan on the dialog's thread and the scan thread it starts
// behind the modal progress dialog.
#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/status/exception_status.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "scanner/tanzelot/ui/preview/preview_line_copy.h"
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"

namespace tanzelot {

namespace {

constexpr COLORREF kUnreadGrey = RGB(0xF8, 0xF8, 0xF8);
constexpr int kNoMemory = 1;
constexpr int kWrongState = 3;
constexpr int kCancelled = 11;

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// The preview thread holds the scanner for the whole page.
class PreviewScannerHold {
 public:
  PreviewScannerHold() { TheScannerAccess().Acquire(ScannerHolder::kPreview); }
  ~PreviewScannerHold() { TheScannerAccess().Release(ScannerHolder::kPreview); }
  PreviewScannerHold(const PreviewScannerHold&) = delete;
  PreviewScannerHold& operator=(const PreviewScannerHold&) = delete;
};

int DibStatus(int created) { return created == 0 ? 0 : kNoMemory; }

}  // namespace

bool WqPreview::MatchDisplaySizeLocked(int* status) {
  CMyDibSection2* display = links_.display;
  *status = 0;
  if (display == nullptr) return false;
  if (display->pixels() != nullptr && display->width() == width() && display->height() == height()) return false;
  *status = DibStatus(display->CreateDib(24, height(), width(), 0));
  return true;
}

void WqPreview::StoreLine(int n, const uint8_t* rgb, bool mirror) {
  std::lock_guard<std::mutex> lock(bitmapLock_);
  if (n >= height()) return;
  const int pixels = width();
  std::memcpy(LineAddress(n, 0), rgb, static_cast<size_t>(pixels) * 3);
  CMyDibSection2* display = links_.display;
  if (display != nullptr && display->pixels() != nullptr && display->width() == pixels && n < display->height()) {
    CopyLineForDisplay(rgb, display->LineAddress(n, 0), pixels, mirror);
  }
}

int WqPreview::RunPreviewScan(int mode) {
  WaitCursor cursor;
  // The worker must not write the bitmaps that are remade below.
  ParkWorker();
  displayBlack_ = 0;
  displayWhite_ = 255;
  displayGamma_ = 1000;

  int status = BuildParameters(&previewParams_, mode);
  if (status == 0) {
    {
      std::lock_guard<std::mutex> lock(bitmapLock_);
      status = DibStatus(CreateDib(24, previewParams_.outHeight, previewParams_.outWidth, previewParams_.outDpi));
      if (status == 0) MatchDisplaySizeLocked(&status);
    }
    if (status != 0) return status;

    if (mode == kZoomMode && links_.view != nullptr) {
      const CropRect old = links_.view->GetCropRect();
      links_.view->SetCropRect(CropRect{0.0, 0.0, old.right - old.left, old.bottom - old.top});
    }
    {
      std::lock_guard<std::mutex> lock(bitmapLock_);
      Fill(kUnreadGrey);
      if (links_.display != nullptr) links_.display->Fill(kUnreadGrey);
    }
    InvalidateImage(false);
    if (links_.view != nullptr && links_.view->Window() != nullptr) UpdateWindow(links_.view->Window());

    status = kWrongState;
    if (links_.progress != nullptr) {
      HWND owner = links_.view != nullptr ? links_.view->Window() : nullptr;
      scanStatus_.store(0);
      const auto run = links_.progress->RunForPreview(owner, [this](HWND dialog) -> HANDLE {
        progressWindow_ = dialog;
        return links_.startThread ? links_.startThread(&WqPreview::ScanThreadMain, this)
                                  : CreateThread(nullptr, 0, &WqPreview::ScanThreadMain, this, 0, nullptr);
      });
      // The dialog has waited for the thread's end: its status is final here. A thread
      // or dialog that could not start scanned nothing and says so.
      if (run == CDlgUiProgress::PreviewRun::kEnded) status = scanStatus_.load();
    }
    // On this thread, now that the scan thread has ended with the session.
    UpdateHistogramDisplay();
    InvalidateHistogram();
  }
  if (previewPresent_.load()) RequestReprocess(0);
  return status;
}

DWORD WINAPI WqPreview::ScanThreadMain(void* self) {
  auto* preview = static_cast<WqPreview*>(self);
  int status;
  try {
    status = preview->ScanPage();
  } catch (...) {
    // A preview that cannot go on (memory ran out) fails as a scan fails; nothing may
    // end the host's process. The dialog is still told, so that its modal loop ends.
    status = StatusOfCurrentException();
  }
  preview->scanStatus_.store(status);
  PostMessageA(preview->progressWindow_, kProgressMessage, kProgressEnd, 0);
  return static_cast<DWORD>(status);
}

int WqPreview::ScanPage() {
  HWND dialog = progressWindow_;
  ScanSession* session = Session();
  if (session == nullptr) return kWrongState;
  ScanParameters page = previewParams_;
  const bool mirror = IsMirrored(page.orientation);
  // Made before the device is asked for anything.
  std::vector<uint8_t> line(static_cast<size_t>(width()) * 3);

  PreviewScannerHold hold;
  int status;
  try {
    status = OpenScanStage(session, &page, scan_type::kType1 | scan_type::kPreview);
    if (status == 0) status = StartScanPage(session, &page);
    if (status == 0) status = ReadPreviewLines(session, dialog, line.data(), mirror);
  } catch (...) {
    // The device's page is ended and the stage let go before the failure goes on.
    StatusOfStep([&] { return CloseScanStage(session); });
    throw;
  }
  if (session->pageOpen) FinishScanPage(session, status);
  CloseScanStage(session);
  return status;
}

int WqPreview::ReadPreviewLines(ScanSession* session, HWND dialog, uint8_t* line, bool mirror) {
  const int lines = height();
  int status = 0;
  PostMessageA(dialog, kProgressMessage, kProgressPercent, 0);
  for (int n = 0; n < lines && status == 0; ++n) {
    status = ReadScanLine(session, line);
    if (status != 0) break;
    if (links_.progress->cancelled()) {
      status = kCancelled;
      break;
    }
    previewPresent_.store(true);
    StoreLine(n, line, mirror);
    PostMessageA(dialog, kProgressMessage, kProgressPercent, static_cast<LPARAM>((n + 1) * 100 / lines));
  }
  return status;
}

}  // namespace tanzelot
