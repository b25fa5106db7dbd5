/*
 * Shows a scan's progress and carries the user's cancel back to the scanning side through an
 * atomic flag. Percentages arrive by direct call or by message, and both end in
 * SetProgressPercent. For a preview, RunForPreview lends the thread starter to OnInitDialog, which
 * launches the scan once the window exists. An end message or the watch timer then closes the
 * dialog, and RunForPreview waits for the thread itself before it returns.
 */
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"

#include <commctrl.h>

#include <cstdio>

#include "common/framework/dialog_scaling.h"
#include "common/win/centre_window.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"

namespace tanzelot {
namespace {

constexpr int kFeederInUse = 4;
constexpr int kPhotoFormat = 0x4D4E5048;  // 'MNPH'
constexpr DWORD kFullBarPauseMs = 100;
// How often a modal preview run looks whether its scan thread has ended.
constexpr UINT_PTR kThreadWatchTimer = 1;
constexpr UINT kThreadWatchMs = 50;

const tanz::DialogTextRow kTexts[] = {
    {0, "STR_UI_PROGRESS"},
    {progress_ids::kCancel, "STR_BTN_CANCEL"},
};

// The bar's window class, registered on first use rather than at library load.
void RegisterBarClass() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

// Waits for the handle while serving messages other threads send to this one, so that
// a thread waiting in SendMessage on this thread cannot hold the wait up.
void WaitServingSentMessages(HANDLE handle) {
  // With one handle, WAIT_OBJECT_0 means the handle is signalled and the next value means a sent
  // message is pending. Any other result, a failed wait included, ends the loop.
  while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    // Peeking is enough: the system delivers pending sent messages inside this call, and posted
    // ones stay queued. `msg` is not used.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool IsMinimised(HWND window) { return window != nullptr && IsIconic(window) != FALSE; }

}  // namespace

std::string ProgressPercentText(int percent) {
  char text[16];
  // 7 gives "  7 %" and 100 gives "100 %", so the text keeps its width.
  std::snprintf(text, sizeof(text), "%3i %%", percent);
  return text;
}

const char* ProgressTitleKey(int pixelFormat) {
  switch (pixelFormat) {
    case 1:
      return "STR_SCANNING_BW";
    case 8:
    case 16:
      return "STR_SCANNING_GRAY";
    case 24:
    case 48:
      return "STR_SCANNING_TRUE_COLOR";
    case kPhotoFormat:
      return "STR_SCANNING_PHOTO";
    default:
      return nullptr;
  }
}

std::string ProgressTitle(int pixelFormat, int feederState) {
  std::string title;
  std::string part;
  const tanz::StringTable& table = tanz::TheStringTable();
  // With no key or no table entry the title stays empty, and the feeder's text may then stand
  // alone.
  if (const char* key = ProgressTitleKey(pixelFormat); key != nullptr && table.FindString(key, &part)) title = part;
  if (feederState == kFeederInUse && table.FindString("STR_TXT_SCANNING_ADF", &part)) title += part;
  return title;
}

CDlgUiProgress::CDlgUiProgress(ProgressDialogSite& site) : CDialog(progress_ids::kTemplate), site_(site) {
  MapCommand(progress_ids::kCancel, BN_CLICKED, [this] { MarkCancelled(); });
}

void CDlgUiProgress::SetProgressTitle(int pixelFormat, int feederState) {
  SetWindowText(ProgressTitle(pixelFormat, feederState).c_str());
}

void CDlgUiProgress::SetProgressPercent(int percent) {
  // Besides sparing repaints, this keeps a repeated 100 from pausing the caller again.
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  HWND window = GetSafeHwnd();
  if (window == nullptr) return;
  SendDlgItemMessageA(window, progress_ids::kBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  if (site_.MainWindow() != nullptr) site_.InvalidatePreviewImage();
  ::SetDlgItemTextA(window, progress_ids::kPercent, ProgressPercentText(percent).c_str());
  // The sleep blocks this thread's message loop, so the pending paint has to be forced out before
  // it.
  if (percent == 100) {
    ::UpdateWindow(window);
    Sleep(kFullBarPauseMs);  // the full bar stays in sight before the owner removes it
  }
}

BOOL CDlgUiProgress::OnInitDialog() {
  HWND window = GetSafeHwnd();
  tanz::SetDialogTextsByKey(window, kTexts);
  // Cleared before the scan thread starts, so that a cancel from an earlier window cannot stop the
  // new scan.
  cancelled_.store(false);
  SendDlgItemMessageA(window, progress_ids::kBar, PBM_SETRANGE32, 0, 100);
  // -1 equals no real percentage, so the 0 that follows passes the equality test and reaches the
  // new window's controls.
  lastPercent_ = -1;
  SetProgressPercent(0);

  const double factor = site_.Scale();
  // Scaling precedes centring, which needs the final size.
  if (factor != 1.0) tanz::ScaleDialogChildren(window, factor);
  tanz::CentreWindowOnOwner(site_.CentreReference(), window);

  // Set during a modal preview run only; a transfer's page window starts neither thread nor timer.
  if (startThread_ != nullptr) {
    // The scan thread gets the window now that it exists, never a guess of when.
    scanThread_.reset((*startThread_)(window));
    if (!scanThread_) {
      threadNotStarted_ = true;
      EndDialog(IDABORT);
    } else {
      ::SetTimer(window, kThreadWatchTimer, kThreadWatchMs, nullptr);
    }
  }
  return TRUE;
}

void CDlgUiProgress::MarkCancelled() {
  cancelled_.store(true);
  ::EnableWindow(GetDlgItem(progress_ids::kCancel), FALSE);
}

// The base class is not called, so the window stays up while the scan winds down.
void CDlgUiProgress::OnCancel() { MarkCancelled(); }

void CDlgUiProgress::StoreWindowPosition() {
  HWND window = GetSafeHwnd();
  HWND main = site_.MainWindow();
  // A minimised window reports a parked position off the screen, which would make the offset
  // useless.
  if (main == nullptr || IsMinimised(window) || IsMinimised(main)) return;
  RECT own;
  RECT mainRect;
  if (!::GetWindowRect(window, &own) || !::GetWindowRect(main, &mainRect)) return;
  char text[32];
  // The offset is relative to the main window: own corner 340,250 and main corner 300,200 give
  // "40,50". It is negative when the dialog lies further left or higher.
  std::snprintf(text, sizeof(text), "%i,%i", static_cast<int>(own.left - mainRect.left),
                static_cast<int>(own.top - mainRect.top));
  site_.StoreWindowPosition(text);
}

INT_PTR CDlgUiProgress::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kProgressMessage:
      if (wParam == kProgressPercent) {
        SetProgressPercent(static_cast<int>(lParam));
      } else if (wParam == kProgressEnd && isModal()) {
        // The transfer's modeless window is ended by its owner only.
        EndDialog(IDOK);
      }
      SetMessageResult(0);
      return TRUE;
    case WM_TIMER:
      // A zero timeout only tests the handle, so the dialog's thread never blocks here.
      if (wParam == kThreadWatchTimer && scanThread_ && WaitForSingleObject(scanThread_.get(), 0) == WAIT_OBJECT_0) {
        ::KillTimer(GetSafeHwnd(), kThreadWatchTimer);
        EndDialog(IDOK);
        return TRUE;
      }
      break;
    // The window still has its rectangle at this point; the message then goes on to the base
    // class.
    case WM_DESTROY:
      StoreWindowPosition();
      break;
    default:
      break;
  }
  return CDialog::OnDialogMessage(message, wParam, lParam);
}

BOOL CDlgUiProgress::CreateForPage(HWND parent) {
  // The bar's class has to exist before a dialog containing the bar is created, so both ways of
  // opening the window register it first.
  RegisterBarClass();
  return Create(parent);
}

CDlgUiProgress::PreviewRun CDlgUiProgress::RunForPreview(HWND owner, const std::function<HANDLE(HWND)>& startThread) {
  RegisterBarClass();
  SetOwnerWindow(owner);
  // Points at the caller's function, which is valid for this call only. It is reset after DoModal
  // so that a later page window cannot start a scan through it.
  startThread_ = &startThread;
  threadNotStarted_ = false;
  const INT_PTR result = DoModal();
  startThread_ = nullptr;
  SetOwnerWindow(nullptr);
  const bool threadWasStarted = static_cast<bool>(scanThread_);
  if (threadWasStarted) {
    // The dialog may end by the message just before the thread does.
    WaitServingSentMessages(scanThread_.get());
    scanThread_.reset();
  }
  // Tested before `result`, because a failed start ends the dialog with IDABORT, which would
  // otherwise count as kEnded.
  if (threadNotStarted_) return PreviewRun::kThreadNotStarted;
  return result == -1 ? PreviewRun::kNoWindow : PreviewRun::kEnded;
}

}  // namespace tanzelot
