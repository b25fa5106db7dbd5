/*
 * Carries out the removal and shows it as a checklist. StartRemoval builds a RemovalSequence on
 * the shared database and arms a timer; each tick moves the sequence on, and it works through this
 * object's action methods, many of which forward to free functions of the same name. directories_
 * from StartRemoval and driverFiles_ from RemoveDrivers are gathered early and wait for
 * RemoveFiles. Finished hands control back to the main window with posted messages.
 */
#include "uninstall/app/remove_dlg_win.h"

#include <commctrl.h>

#include "uninstall/app/select_dlg_win.h"
#include "uninstall/app/tick_intervals_win.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/restart_win.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/spooler_service_win.h"
#include "uninstall/platform/system_changes_win.h"
#include "uninstall/removal/driver_removal.h"
#include "uninstall/removal/processor_removal.h"
#include "uninstall/res/resource.h"
#include "uninstall/removal_win/registry_removal_win.h"
#include "uninstall/spooler/printer_removal_win.h"
#include "uninstall/spooler/winspool_spooler_win.h"

namespace uninstall {
namespace {

constexpr UINT_PTR kRemovalTimer = 1130;
constexpr int kRows = 9;
// The row labels are consecutive strings: with nine rows, numbers 169 to 177.
constexpr int kFirstRowString = 169;

// Not owned, and shared by all CRemoveDlg objects. Until SetRestartCalls has run it is null and
// RestartSystem does nothing.
const RestartCalls* g_restartCalls = nullptr;

}  // namespace

// WM_DESTROY may already have abandoned the sequence, so Abandon has to bear a second call.
// boldFont_ can be the dialog's own font, which is not ours to delete.
CRemoveDlg::~CRemoveDlg() {
  if (sequence_) sequence_->Abandon();
  if (boldFont_ != nullptr && boldFont_ != normalFont_) DeleteObject(boldFont_);
  if (images_ != nullptr) ImageList_Destroy(images_);
  if (previousCursor_ != nullptr) SetCursor(previousCursor_);
}

INT_PTR CRemoveDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
      strings_.SetModule(instance);
      prompts_.SetOwner(window);
      // The object can outlive its window, so a list from an earlier creation is released first.
      if (images_ != nullptr) ImageList_Destroy(images_);
      // The strip is cut into images 16 pixels wide, and magenta becomes the transparent colour.
      images_ = ImageList_LoadImageA(instance, MAKEINTRESOURCEA(IDB_CHECKLIST), 16, 0, RGB(255, 0, 255), IMAGE_BITMAP,
                                     LR_CREATEDIBSECTION);
      for (int row = 0; row < kRows; ++row) {
        strings_.SetItemTextFromId(window, IDC_ROW_LABEL_FIRST + row, kFirstRowString + row);
      }
      normalFont_ = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
      LOGFONTA font = {};
      if (normalFont_ != nullptr && GetObjectA(normalFont_, sizeof font, &font) != 0) {
        font.lfWeight = FW_BOLD;
        font.lfQuality = PROOF_QUALITY;
        boldFont_ = CreateFontIndirectA(&font);
      }
      // Without a bold copy the current row is shown in the normal font, which may be null and
      // then means the system font.
      if (boldFont_ == nullptr) boldFont_ = normalFont_;
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // This pair validates the update region; without it Windows would keep sending WM_PAINT.
      // Paint comes afterwards with its own device context, so it is not clipped to the invalid
      // part.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      Paint();
      return TRUE;
    }
    case WM_SHOWWINDOW:
      // Each showing starts with a blank checklist. Returning FALSE leaves the default handling in
      // place.
      if (wParam) {
        currentRow_ = 0;
        progressShown_ = false;
        InvalidateRect(window, nullptr, TRUE);
      }
      return FALSE;
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id >= IDC_ROW_BITMAP_FIRST && id < IDC_ROW_BITMAP_FIRST + kRows) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The null brush keeps the bitmap controls from filling their background over the images
        // that Paint draws there.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      return FALSE;
    }
    case WM_TIMER:
      if (wParam == kRemovalTimer && sequence_) {
        // Set again on each tick, because moving the mouse lets windows put their own cursor back.
        if (waitCursor_ != nullptr) SetCursor(waitCursor_);
        sequence_->Tick();
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 1052) {
        EndDialog(window, LOWORD(wParam));
      }
      return TRUE;
    case WM_DESTROY:
      // The program is ending, whatever ends it: a removal cut short must not leave the
      // spooler it stopped behind.
      if (sequence_) sequence_->Abandon();
      return FALSE;
    default:
      return FALSE;
  }
}

// Each row's bitmap control gets its state image, each label its font.
void CRemoveDlg::Paint() {
  HWND window = Window();
  HDC dc = GetDC(window);
  for (int row = 0; row < kRows; ++row) {
    // Image 0 is a row still to come, 1 a row before the current one and 2 the current one. With
    // currentRow_ at 3, rows 0 to 2 get image 1, row 3 gets image 2 and bold, and rows 4 to 8 get
    // image 0.
    int image = 0;
    HFONT font = normalFont_;
    if (progressShown_) {
      if (row < currentRow_) {
        image = 1;
      } else if (row == currentRow_) {
        image = 2;
        font = boldFont_;
      }
    }
    HWND bitmap = GetDlgItem(window, IDC_ROW_BITMAP_FIRST + row);
    RECT place;
    GetWindowRect(bitmap, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    if (images_ != nullptr) ImageList_Draw(images_, image, dc, place.left, place.top, ILD_TRANSPARENT);
    HWND label = GetDlgItem(window, IDC_ROW_LABEL_FIRST + row);
    // WM_SETFONT redraws the label, so it is sent only when the font really changes.
    if (reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)) != font) {
      SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
  }
  ReleaseDC(window, dc);
}

// Draws at once, without waiting for the message loop, since the step that follows may block it.
// currentRow_ then moves on: after Mark(3) it is 4, so a later repaint gives row 3 image 1 and row
// 4 image 2.
void CRemoveDlg::Mark(int row) {
  currentRow_ = row;
  progressShown_ = true;
  InvalidateRect(Window(), nullptr, TRUE);
  UpdateWindow(Window());
  Paint();
  ++currentRow_;
}

// Uninstall is disabled first, by a message that is handled before the call returns. driverFiles_
// has to be emptied because RemoveDrivers only appends, and a second round would otherwise keep
// the names of the first.
void CRemoveDlg::StartRemoval() {
  SendMessageA(GetParent(Window()), WM_APP_ENABLE_UNINSTALL, 0, 0);
  directories_ = BuildFileDirectories(database_->osInfo);
  driverFiles_.clear();
  sequence_ = std::make_unique<RemovalSequence>(*database_, Actions(), prompts_);
  currentRow_ = 0;
  progressShown_ = false;
  InvalidateRect(Window(), nullptr, TRUE);
  // A timer with the same id is replaced, so a new start does not add a second one.
  SetTimer(Window(), kRemovalTimer, CurrentTickIntervals().removalMs, nullptr);
}

void CRemoveDlg::BeginWaitCursor() {
  waitCursor_ = LoadCursor(nullptr, IDC_WAIT);
  previousCursor_ = SetCursor(waitCursor_);
}

// waitCursor_ is cleared so that the next tick does not put the wait cursor back.
void CRemoveDlg::RestoreCursor() {
  waitCursor_ = nullptr;
  if (previousCursor_ != nullptr) SetCursor(previousCursor_);
  previousCursor_ = nullptr;
}

// The uninstall:: prefix is needed here and in the methods below: the plain name would find the
// member itself.
void CRemoveDlg::RemovePrinters() { uninstall::RemovePrinters(*database_, strings_, Window()); }

void CRemoveDlg::RemoveDrivers(const std::string& environment) {
  WinspoolSpooler spooler;
  SetupApiOemInfs infs;
  // The file names are read after this call and so describe the drivers present by then. They add
  // up over the environments handled.
  uninstall::RemoveDrivers(*database_, spooler, infs, environment);
  // Read now: the file step runs with the spooler stopped.
  for (std::string& name : InstalledDriverFileNames(spooler, environment)) driverFiles_.push_back(std::move(name));
}

void CRemoveDlg::RemoveMonitors(const std::string& environment) {
  WinspoolSpooler spooler;
  uninstall::RemoveMonitors(*database_, spooler, environment);
}

void CRemoveDlg::CallHooks() {
  uninstall::CallHooks(*database_, Window(), reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window(), GWLP_HINSTANCE)));
}

void CRemoveDlg::RemovePrintProcessors(const std::string& environment) {
  WinspoolSpooler spooler;
  uninstall::RemovePrintProcessors(*database_, spooler, environment);
}

void CRemoveDlg::RemoveServices() { uninstall::RemoveServices(*database_); }
void CRemoveDlg::CloseSpoolerWindow() { uninstall::CloseSpoolerWindow(); }
bool CRemoveDlg::StopSpooler() { return uninstall::StopSpooler(); }
bool CRemoveDlg::StartSpooler() { return uninstall::StartSpooler(); }
void CRemoveDlg::CollectOemPathDirectories() { uninstall::CollectOemPathDirectories(*database_); }
void CRemoveDlg::RemoveShortcuts() { uninstall::RemoveShortcuts(*database_); }

void CRemoveDlg::BringPaneForward() {
  ShowWindow(Window(), SW_SHOWDEFAULT);
  BringWindowToTop(Window());
  // Only a top-level window can be brought to the foreground, hence the root above this pane.
  SetForegroundWindow(GetAncestor(Window(), GA_ROOT));
}

void CRemoveDlg::RemoveIniEntries() { uninstall::RemoveIniEntries(*database_); }
void CRemoveDlg::RemoveLoadRunEntries() { uninstall::RemoveLoadRunEntries(*database_, strings_); }
void CRemoveDlg::RemoveFiles() { uninstall::RemoveFiles(*database_, directories_, driverFiles_); }
void CRemoveDlg::RemoveRegistryKeys() { uninstall::RemoveRegistryKeys(*database_); }
void CRemoveDlg::StopTimer() { KillTimer(Window(), kRemovalTimer); }

void CRemoveDlg::PrepareRestartHelper() {
  PathParts parts;
  SpecialDirectory(parts, 2, database_->osInfo);
  // The same path is built again in RestartSystem, which starts this helper, so the two must be
  // changed together. The name is appended directly, so FolderPath has to end in a separator.
  const std::string helper = FolderPath(parts) + "JRESTART.EXE";
  DeleteAtRestartWin32s(helper);
  AddAutorun(database_->osInfo, "JWININIT", helper);
}

// Keeps the pointer, not a copy, so the calls must stay alive as long as a restart can be asked
// for.
void CRemoveDlg::SetRestartCalls(const RestartCalls* calls) { g_restartCalls = calls; }

bool CRemoveDlg::RestartWindows(RestartKind kind) { return RestartSystem(kind, database_->osInfo); }

// Static, so the main dialog can restart after the scanner's uninstaller. Without installed calls
// it returns false for each kind, the helper included.
bool CRemoveDlg::RestartSystem(RestartKind kind, const OsInfo& os) {
  if (g_restartCalls == nullptr) return false;
  switch (kind) {
    case RestartKind::kRestartHelper: {
      PathParts parts;
      SpecialDirectory(parts, 2, os);
      const std::string command = FolderPath(parts) + "JRESTART.EXE -d";
      STARTUPINFOA startup = {};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = SW_HIDE;
      PROCESS_INFORMATION process = {};
      std::string line = command;
      // CreateProcess may write into the command line, so it gets the modifiable string. True here
      // means only that the helper was started; nothing waits for it.
      if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return true;
    }
    case RestartKind::kExitWindows:
      return g_restartCalls->exitWindows(EWX_REBOOT);
    case RestartKind::kWithPrivilege:
      return uninstall::RestartWindows(*g_restartCalls) != 0;
  }
  return false;
}

// Posted, not sent: this method returns before the main window acts on either message, and the
// queue keeps them in this order.
void CRemoveDlg::Finished() {
  HWND main = GetParent(Window());
  PostMessageA(main, WM_CLOSE, 0, 0);
  PostMessageA(main, WM_APP_REMOVAL_DONE, 0, 0);
}

}  // namespace uninstall
