// Events 20-22: the progress dialog of each page of a transfer.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/glue/progress_events.h"
#include "scanner/tanzelot/engine/glue/progress_seam.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"

namespace tanzelot {
namespace {

constexpr int CAP_INDICATORS = 0x100B;

// The data source's windows as the progress dialog sees them. The main dialog's image
// rectangle belongs to the main dialog, which repaints what it is told to.
class SharedStateProgressSite : public ProgressDialogSite {
 public:
  HWND MainWindow() override { return SharedState().mainWindow; }
  void InvalidatePreviewImage() override {
    if (HWND main = SharedState().mainWindow) InvalidateRect(main, nullptr, FALSE);
  }
  HWND CentreReference() override {
    const DsSharedState& shared = SharedState();
    return shared.userInterfaceShown ? shared.mainWindow : shared.hostWindow;
  }
  double Scale() override { return TheApp().progressDialogScale(); }
  void StoreWindowPosition(const char* text) override { TheApp().settings().WriteRegString(text, "ProgWindowPos"); }
};

bool IndicatorsWanted(DeVuvez& engine) {
  const DeVuvez_CapCont* cap = engine.FindCapability(CAP_INDICATORS);
  const uint8_t* value = cap ? cap->Current() : nullptr;
  if (value == nullptr) return true;
  uint16_t flag = 0;
  std::memcpy(&flag, value, sizeof(flag));
  return flag != 0;
}

// The main dialog, hidden for the page, comes back on the host's next message (event 7;
// for the hosts named there, at the end of the transfers). Many hosts that show a
// source's dialog only pass their messages on after a transfer and wait for the close
// request, and a hidden dialog runs no timer: the source posts that message itself.
void AskHostLoopForTheNextMessage() {
  const DsSharedState& shared = SharedState();
  if (shared.userInterfaceShown && shared.mainWindow != nullptr && !IsWindowVisible(shared.mainWindow)) {
    PostMessageA(shared.mainWindow, WM_NULL, 0, 0);
  }
}

}  // namespace

CDlgUiProgress& TheProgressDialog() {
  // Made on first use, on the host's thread, never while the library loads.
  static SharedStateProgressSite site;
  static CDlgUiProgress dialog(site);
  return dialog;
}

int OnPageStartsProgress(DeVuvez& engine) {
  CDlgUiProgress& dialog = TheProgressDialog();
  if (dialog.GetSafeHwnd() != nullptr) return status::kOk;
  const bool shown = IndicatorsWanted(engine);
  DsSharedState& shared = SharedState();
  if (shared.mainWindow != nullptr) ShowWindow(shared.mainWindow, SW_HIDE);
  if (!dialog.CreateForPage(shared.hostWindow)) return status::kOk;  // the page goes on without a display
  dialog.SetProgressTitle(static_cast<int>(engine.transferParameters.scanFormat), engine.transferParameters.feederState);
  if (shown) ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
  UpdateWindow(dialog.GetSafeHwnd());
  dialog.SetProgressPercent(0);
  return status::kOk;
}

int OnProgressReport(int percent) {
  CDlgUiProgress& dialog = TheProgressDialog();
  bool cancelled = false;
  if (dialog.GetSafeHwnd() != nullptr) {
    dialog.SetProgressPercent(percent);
    cancelled = dialog.cancelled();
  }
  // The test build's rule for hosts that cannot press the button.
  if (ProgressCancelCheck check = CurrentProgressCancelCheck(); check != nullptr && check(percent)) cancelled = true;
  return cancelled ? status::kCancelled : status::kOk;
}

int OnPageEndsProgress() {
  CDlgUiProgress& dialog = TheProgressDialog();
  if (dialog.GetSafeHwnd() == nullptr) return status::kOk;
  dialog.DestroyWindow();
  AskHostLoopForTheNextMessage();
  return dialog.cancelled() ? status::kCancelled : status::kOk;
}

}  // namespace tanzelot
