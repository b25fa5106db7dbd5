/*
 * Runs a LoadingSequence from a window timer while a progress dialog is on screen. DialogProc
 * creates the sequence, starts the timer once the window is shown, and lets OnTimer advance it
 * until it is ready or has ended. The remaining methods do single pieces of the work and share
 * state: FindScripts fills scripts_, ParseScripts reads those into database_, and ListPrinters
 * works from the printers there, so they belong in that order.
 */
#include "uninstall/app/loading_dlg_win.h"

#include <commctrl.h>

#include <algorithm>

#include "common/win/centre_window.h"
#include "uninstall/app/companion_windows_win.h"
#include "uninstall/app/tick_intervals_win.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/script_files_win.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/spooler_service_win.h"
#include "uninstall/res/resource.h"
#include "uninstall/script/script_parser.h"
#include "uninstall/spooler/winspool_spooler_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr UINT_PTR kLoadingTimer = 1126;
constexpr int kStringCaption = 164;
constexpr int kStringText = 153;

}  // namespace

CLoadingDlg::CLoadingDlg(const OptionList& options) : options_(options), os_(OsInfo::OfRunningSystem()) {}

INT_PTR CLoadingDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      strings_.SetModule(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)));
      prompts_.SetOwner(window);
      // Timer and button messages use sequence_ without a check, so it must exist before the
      // window is shown. database_ has to be set before the dialog opens.
      sequence_ = std::make_unique<LoadingSequence>(*database_, os_.IsNT(), options_.HasOption(kOptionUnmask), Actions(),
                                                    prompts_);
      strings_.SetWindowTextFromId(window, kStringCaption);
      strings_.SetItemTextFromId(window, IDC_LOADING_TEXT, kStringText);
      HWND progress = GetDlgItem(window, IDC_LOADING_PROGRESS);
      SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 99));
      // The bar starts at 1 and moves by 2 per step, to 3, 5 and so on, until SetProgressStepSize
      // changes that.
      SendMessageA(progress, PBM_SETPOS, 1, 0);
      SendMessageA(progress, PBM_SETSTEP, 2, 0);
      ShowWindow(GetDlgItem(window, IDC_LOADING_HIDDEN), SW_HIDE);
      return TRUE;
    }
    case WM_SHOWWINDOW:
      // Also sent when the window is hidden, with wParam 0; the timer must not start then.
      if (wParam) {
        tanz::CentreWindowOnOwner(nullptr, window);
        SetTimer(window, kLoadingTimer, CurrentTickIntervals().loadingFirstMs, nullptr);
      }
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // Stopped first so that no tick can enter the sequence while Cancel() is at work. If the
        // sequence goes on, the timer is set again with the resume interval.
        KillTimer(window, kLoadingTimer);
        if (sequence_->Cancel() == LoadingState::kEnded) {
          EndDialog(window, 0);
        } else {
          SetTimer(window, kLoadingTimer, CurrentTickIntervals().loadingResumeMs, nullptr);
        }
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wParam == kLoadingTimer) OnTimer();
      return TRUE;
    default:
      return FALSE;
  }
}

void CLoadingDlg::OnTimer() {
  const LoadingState state = sequence_->Tick();
  if (state == LoadingState::kRunning) return;
  // EndDialog does not destroy the window at once, so the timer is stopped to keep further ticks
  // from a finished sequence.
  KillTimer(Window(), kLoadingTimer);
  // Only kReady gives IDOK; another ending gives 0, the same result as a cancelled run.
  EndDialog(Window(), state == LoadingState::kReady ? IDOK : 0);
}

bool CLoadingDlg::IsAdministrator() { return os_.IsAdministrator(); }

void CLoadingDlg::CloseCompanionWindows() {
  SystemCompanionWindows windows;
  uninstall::CloseCompanionWindows(windows);
}

// The qualifier is needed: without it the name would find this method and call itself forever.
bool CLoadingDlg::StopSpooler() { return uninstall::StopSpooler(); }
bool CLoadingDlg::StartSpooler() { return uninstall::StartSpooler(); }

std::size_t CLoadingDlg::FindScripts() {
  scripts_.clear();
  for (const int id : {26, -26, 2, 4}) {
    PathParts parts;
    SpecialDirectory(parts, id < 0 ? -id : id, os_);
    std::string folder = FolderPath(parts);
    // Without this, an unresolved directory would turn into a path relative to the current folder.
    if (folder.empty()) continue;
    if (id < 0) folder += "3\\";
    uninstall::FindScripts(scripts_, folder, kScriptFileName);
  }
  // std::unique only drops neighbours, so the sort must bring equal paths together first.
  // Otherwise a script found twice would be parsed twice and counted twice.
  std::sort(scripts_.begin(), scripts_.end(), TextLess);
  scripts_.erase(std::unique(scripts_.begin(), scripts_.end(),
                             [](const std::string& a, const std::string& b) { return TextsEqual(a, b); }),
                 scripts_.end());
  return scripts_.size();
}

void CLoadingDlg::ParseScripts() {
  const ScriptReaders readers = WindowsScriptReaders();
  for (const std::string& path : scripts_) ParseScript(*database_, path, readers);
}

PrinterListing CLoadingDlg::ListPrinters() {
  return BuildListOfInstalledPrinters(database_->printers, os_, ListingFilterFromOptions(options_));
}

void CLoadingDlg::SetProgressPosition(int position) {
  SendDlgItemMessageA(Window(), IDC_LOADING_PROGRESS, PBM_SETPOS, position, 0);
}

void CLoadingDlg::SetProgressStepSize(int size) {
  SendDlgItemMessageA(Window(), IDC_LOADING_PROGRESS, PBM_SETSTEP, size, 0);
}

// A step past the upper limit of 99 makes the bar start over from the beginning.
void CLoadingDlg::StepProgress() { SendDlgItemMessageA(Window(), IDC_LOADING_PROGRESS, PBM_STEPIT, 0, 0); }

}  // namespace uninstall
