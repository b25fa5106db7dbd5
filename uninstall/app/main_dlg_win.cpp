/*
 * Takes the program from the creation of its main window to the last uninstall. WM_INITDIALOG
 * builds the two panes and then runs the whole startup flow before it returns: the loading dialog,
 * a question when scanner or fax is flagged, and then either the printer list or an immediate
 * removal. The removal pane works on a timer and reports back with WM_APP_REMOVAL_DONE, after
 * which the list may return or the scanner and fax uninstallers follow. The loading, selection and
 * removal objects share one database_, so its flags carry decisions from one stage to the next.
 */
#include "uninstall/app/main_dlg_win.h"

#include "uninstall/app/about_dlg_win.h"
#include "uninstall/app/component_dlg_win.h"
#include "uninstall/app/product_system_win.h"
#include "uninstall/products/product_uninstaller.h"
#include "uninstall/res/resource.h"

namespace uninstall {
namespace {

constexpr int kStringAbout = 156;
constexpr int kStringCaption = 161;
constexpr int kStringUninstall = 162;
constexpr int kStringExit = 163;
constexpr int kStringClose = 168;

HINSTANCE InstanceOf(HWND window) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)); }

}  // namespace

CMainDlg::CMainDlg(const OptionList& options, bool allComponents)
    : os_(OsInfo::OfRunningSystem()), database_(os_), loading_(options), options_(options),
      allComponents_(allComponents) {}

INT_PTR CMainDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(window);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
        case IDC_EXIT:
          // Enter, Esc and the close box must not end the program half-way through the
          // removal: the spooler is down from step 8 to step 16. Exit is disabled then too.
          if (remove_.RemovalRunning()) return TRUE;
          EndDialog(window, IDOK);
          return TRUE;
        case IDC_UNINSTALL:
          // The choices are gathered while the list pane is still up, since StartRemovalPane hides
          // it and starts working from the database.
          if (select_.Shown()) select_.CollectSelection();
          StartRemovalPane();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == (IDM_ABOUT & 0xFFF0) && wParam == IDM_ABOUT) {
        CAboutDlg about;
        DialogBoxParamA(InstanceOf(window), MAKEINTRESOURCEA(IDD_ABOUT), window, StaticDialogProc,
                        reinterpret_cast<LPARAM>(&about));
        return TRUE;
      }
      return FALSE;
    case WM_APP_ENABLE_UNINSTALL:
      EnableUninstall(wParam != 0);
      return TRUE;
    case WM_APP_START_REMOVAL:
      StartRemovalPane();
      return TRUE;
    case WM_APP_REMOVAL_DONE:
      OnRemovalDone();
      return TRUE;
    case WM_APP_QUERY_NOT_SCANNER:
      // A dialog procedure's return value only says that the message was handled; the answer for
      // SendMessage goes through DWLP_MSGRESULT. A flag of 0 answers 1.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, database_.uninstallScanner == 0 ? 1 : 0);
      return TRUE;
    case WM_APP_QUERY_NOT_FAX:
      SetWindowLongPtrA(window, DWLP_MSGRESULT, database_.uninstallFax == 0 ? 1 : 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void CMainDlg::OnInitDialog(HWND window) {
  const HINSTANCE instance = InstanceOf(window);
  strings_.SetModule(instance);
  prompts_.SetOwner(window);
  HWND placeholder = GetDlgItem(window, IDC_PANE_PLACEHOLDER);
  // Hidden at once, but its rectangle still decides below where both panes go.
  ShowWindow(placeholder, SW_HIDE);

  HMENU system = GetSystemMenu(window, FALSE);
  EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  AppendMenuA(system, MF_MENUBARBREAK | MF_SEPARATOR, 0, nullptr);
  AppendMenuA(system, MF_STRING, IDM_ABOUT, strings_.Load(kStringAbout));

  strings_.SetWindowTextFromId(window, kStringCaption);
  strings_.SetItemTextFromId(window, IDC_UNINSTALL, kStringUninstall);
  strings_.SetItemTextFromId(window, IDC_EXIT, kStringExit);

  selectPane_ = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_SELECT), window, StaticDialogProc,
                                   reinterpret_cast<LPARAM>(&select_));
  removePane_ = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_REMOVE), window, StaticDialogProc,
                                   reinterpret_cast<LPARAM>(&remove_));
  RECT place;
  GetWindowRect(placeholder, &place);
  if (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) std::swap(place.left, place.right);
  // A RECT is two points; they go from screen to client coordinates, which SetWindowPos expects
  // for a child window.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  for (HWND pane : {selectPane_, removePane_}) {
    SetWindowPos(pane, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowPane(selectPane_, false);
  ShowPane(removePane_, true);

  SendMessageA(window, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(IDI_DRVREMOVE))));
  RECT frame;
  GetWindowRect(window, &frame);
  // Centred, but not left of or above the screen's origin: on a screen 1024 wide a frame of 600
  // gets x = 212, while one of 1200 would get -88 and so gets 0.
  const int x = std::max(0L, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
  const int y = std::max(0L, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Kept hidden while the loading dialog runs; RunStartupFlow shows the window once a pane is
  // ready to be seen.
  ShowWindow(window, SW_HIDE);
  RunStartupFlow();
}

// Still part of WM_INITDIALOG, so the dialogs opened here run before the main window has its own
// message loop. EndDialog only marks the window for closing; the return after it is what stops the
// flow.
void CMainDlg::RunStartupFlow() {
  HWND window = Window();
  EnableUninstall(false);
  EnableExit(false);
  // All three need the database before their first use: the loading dialog opens just below, and
  // FillPrinterList and StartRemoval come later.
  loading_.SetDatabase(&database_);
  select_.SetDatabase(&database_);
  remove_.SetDatabase(&database_);

  const INT_PTR loaded = DialogBoxParamA(InstanceOf(window), MAKEINTRESOURCEA(IDD_LOADING), window, StaticDialogProc,
                                         reinterpret_cast<LPARAM>(&loading_));
  // Any result but IDOK ends the main dialog, including the -1 that DialogBoxParamA gives when the
  // loading dialog cannot be created.
  if (loaded != IDOK || FatalExitCode() != 0) {
    EndDialog(window, IDOK);
    return;
  }

  const bool printerOption = options_.HasOption(kOptionManufacturer) || options_.HasOption(kOptionPrinter) ||
                             options_.HasOption(kOptionUnmask);
  if (printerOption) {
    if (options_.HasOption(kOptionNoPick)) {
      ShowPane(selectPane_, false);
      ShowPane(removePane_, true);
      ShowWindow(window, SW_SHOW);
      EnableUninstall(false);
      EnableExit(false);
      // Clearing pick sends the flow below into its else branch, which starts the removal without
      // asking for printers.
      database_.pick = 0;
    } else {
      ShowPane(removePane_, false);
      ShowPane(selectPane_, true);
      ShowWindow(window, SW_SHOW);
      select_.FillPrinterList();
      EnableExit(true);
    }
  }

  // The value handed to the component dialog: 0 when a flagged fax or scanner has a product code
  // that is registered, otherwise 1.
  int choice = 1;
  if (database_.uninstallFax && !database_.faxProductGuid.empty() && ProductRegistered(database_.faxProductGuid)) {
    choice = 0;
  }
  if (database_.uninstallScanner && !database_.scannerProductGuid.empty() &&
      ProductRegistered(database_.scannerProductGuid)) {
    choice = 0;
  }
  if (database_.uninstallScanner || database_.uninstallFax) {
    CComponentDlg component(choice);
    if (DialogBoxParamA(InstanceOf(window), MAKEINTRESOURCEA(IDD_COMPONENT), window, StaticDialogProc,
                        reinterpret_cast<LPARAM>(&component)) != IDOK) {
      EndDialog(window, IDOK);
      return;
    }
    // Choice 1 clears both flags, so OnRemovalDone will run neither uninstaller. Choice 2 leaves
    // the printers alone and runs both here; the main window, only marked for closing, still
    // exists to own their prompts. Any other choice keeps the flags for OnRemovalDone.
    if (component.Choice() == 1) {
      database_.uninstallScanner = 0;
      database_.uninstallFax = 0;
    } else if (component.Choice() == 2) {
      EndDialog(window, IDOK);
      RunFax();
      RunScanner();
      return;
    }
  }

  if (database_.pick == 1) {
    ShowPane(selectPane_, true);
    ShowWindow(window, SW_SHOW);
    select_.FillPrinterList();
    // With 0 selectable printers Uninstall can be pressed at once; with 3 it stays disabled until
    // a WM_APP_ENABLE_UNINSTALL with a nonzero wParam arrives.
    EnableUninstall(database_.CountSelectablePrinters() == 0);
    EnableExit(true);
  } else {
    ShowPane(selectPane_, false);
    ShowPane(removePane_, true);
    ShowWindow(window, SW_SHOW);
    GreyClose();
    EnableExit(false);
    // Arms a timer and returns, so the removal's ticks come later, when messages are pumped.
    remove_.StartRemoval();
  }
}

// Reached from the Uninstall button and from WM_APP_START_REMOVAL. The pane is shown before the
// start because its WM_SHOWWINDOW handler clears the checklist.
void CMainDlg::StartRemovalPane() {
  ShowPane(selectPane_, false);
  ShowPane(removePane_, true);
  GreyClose();
  EnableExit(false);
  remove_.StartRemoval();
}

// Selectable printers left and no restart pending bring the list back for another round; otherwise
// the finished checklist stays. A flagged fax ends the dialog and runs its uninstaller only with
// allComponents_; without it the scanner flag is cleared too, so neither runs. A scanner flagged
// alone runs whatever allComponents_ says.
void CMainDlg::OnRemovalDone() {
  HWND window = Window();
  strings_.SetItemTextFromId(window, IDC_EXIT, kStringClose);
  if (database_.CountSelectablePrinters() > 0 && database_.rebootNeeded == 0) {
    ShowPane(selectPane_, true);
    select_.FillPrinterList();
    ShowPane(removePane_, false);
  } else {
    ShowPane(selectPane_, false);
    ShowPane(removePane_, true);
  }
  EnableExit(true);
  if (database_.uninstallFax) {
    EndDialog(window, IDOK);
    if (allComponents_) {
      RunFax();
    } else {
      database_.uninstallScanner = 0;
    }
  }
  // The conditions run left to right: the scanner's uninstaller has to return 0 before the restart
  // question is asked, and the question needs both isWin9x and a pending restart.
  if (database_.uninstallScanner && RunScanner() == 0 && database_.isWin9x && database_.rebootNeeded &&
      prompts_.Show(text::kRestartQuestion, PromptKind::kYesNo) == Answer::kYes) {
    const int code = database_.osInfo.VersionCode();
    CRemoveDlg::RestartSystem(code == 2 || code == 3 || code == 7 ? RestartKind::kExitWindows
                                                                  : RestartKind::kWithPrivilege,
                              database_.osInfo);
  }
}

void CMainDlg::EnableUninstall(bool enable) { EnableWindow(GetDlgItem(Window(), IDC_UNINSTALL), enable); }
void CMainDlg::EnableExit(bool enable) { EnableWindow(GetDlgItem(Window(), IDC_EXIT), enable); }

// This greys the close box in the title bar as well. Enter and Esc do not pass through the system
// menu, so DialogProc has to test RemovalRunning too.
void CMainDlg::GreyClose() {
  EnableMenuItem(GetSystemMenu(Window(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
}

// The SystemProducts object lasts for this one run. OnRemovalDone needs a result of 0 before it
// offers the restart.
int CMainDlg::RunScanner() {
  SystemProducts system;
  return RunProductUninstaller(ProductKind::kScanner, database_.scannerProductGuid, system, prompts_);
}

int CMainDlg::RunFax() {
  SystemProducts system;
  return RunProductUninstaller(ProductKind::kFax, database_.faxProductGuid, system, prompts_);
}

}  // namespace uninstall
