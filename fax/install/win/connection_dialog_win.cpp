/*
 * Shows the dialog and lets its procedure write the answer straight into the caller's request. The
 * request arrives as the WM_INITDIALOG parameter, is kept in the DWLP_USER slot and is fetched
 * back for each command. OK ends the dialog with 1 after storing the choice; Cancel ends it with 0
 * and stores nothing.
 */
#include "fax/install/win/connection_dialog_win.h"

#include "fax/install/win/helper_dialog_win.h"

namespace faxinstall {

namespace {

namespace ids = dialog_ids;

INT_PTR CALLBACK ConnectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      // Stored before the controls are set up, so later commands find the request.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto& request = *reinterpret_cast<const InstallRequest*>(lParam);
      PrepareHelperDialog(dialog, request.module, request.printerName,
                          {{ids::kUsbRadio, 1}, {ids::kTcpIpRadio, 2}, {IDOK, 8}, {IDCANCEL, 9}});
      // USB is preselected, so OK without a choice stores 0.
      CheckRadioButton(dialog, ids::kUsbRadio, ids::kTcpIpRadio, ids::kUsbRadio);
      return TRUE;
    }
    // Messages sent ahead of WM_INITDIALOG leave here, before the still empty slot is read.
    if (message != WM_COMMAND) return FALSE;
    auto* request = reinterpret_cast<InstallRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
      case IDOK:
        request->connection = IsDlgButtonChecked(dialog, ids::kTcpIpRadio) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may leave a dialog procedure; the user's answer is then unknown.
    EndDialog(dialog, 0);
    return TRUE;
  }
}

}  // namespace

DialogAnswer AskConnection(InstallRequest& request) {
  return RunRequestDialog(request, ids::kConnectionDialog, ConnectionDialogProc);
}

}  // namespace faxinstall
