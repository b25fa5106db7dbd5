/*
 * Turns the shared connection dialog into a USB-or-network question that can only be answered with
 * OK. Start-up fills the texts, shows the application's current choice and strips the other ways
 * out; OK writes the choice back.
 */
#include "scanner/tanzzurovo/selconnect/sel_connect_dlg_win.h"

#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_template.h"
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"
#include "scanner/tanzzurovo/dialog_ids.h"

namespace tanzzurovo {
namespace {

void HideAndDisable(HWND control) {
  ::ShowWindow(control, SW_HIDE);
  ::EnableWindow(control, FALSE);
}

}  // namespace

CSelConnectDlg::CSelConnectDlg(CTanzZurOvoApp& app) : CDialog(kIdSelConnectDialog), app_(app) {}

BOOL CSelConnectDlg::OnInitDialog() {
  HWND window = GetSafeHwnd();
  tanz::SetDialogTextsByKey(window, tanz::sel_connect::kTexts);
  SetWindowText(app_.deviceTitle().c_str());
  CheckDlgButton(kIdRadioUsb, app_.connectionChoice() == 0 ? BST_CHECKED : BST_UNCHECKED);
  // Scaling comes before OK is moved, because the move copies Cancel's final position.
  tanz::ScaleDialogByKey(window, tanz::sel_connect::kRatioKey, tanz::DialogScaleScope::kAllDescendants);
  // No system menu, so no close box: the frame is drawn again without them.
  ModifyStyle(WS_SYSMENU, 0);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Hidden controls are disabled too, so that the keyboard cannot reach them.
  HideAndDisable(GetDlgItem(kIdDontShowAgain));
  HideAndDisable(GetDlgItem(kIdConnectionSeparator));
  HideAndDisable(GetDlgItem(kIdCancel));
  PutOkInCancelsPlace();
  return TRUE;
}

void CSelConnectDlg::PutOkInCancelsPlace() {
  HWND window = GetSafeHwnd();
  HWND ok = GetDlgItem(kIdOk);
  RECT cancel{};
  RECT okRect{};
  // If either rectangle cannot be read, OK stays where the template put it.
  if (!::GetWindowRect(GetDlgItem(kIdCancel), &cancel) || !::GetWindowRect(ok, &okRect)) return;
  // MoveWindow wants client coordinates: Cancel at screen (500, 400) with the client area starting
  // at (420, 310) gives (80, 90).
  POINT corner{cancel.left, cancel.top};
  ::ScreenToClient(window, &corner);
  ::MoveWindow(ok, corner.x, corner.y, okRect.right - okRect.left, okRect.bottom - okRect.top, TRUE);
  ::InvalidateRect(ok, nullptr, TRUE);
}

void CSelConnectDlg::OnOK() {
  // Stored before the base class ends the dialog.
  app_.setConnectionChoice(IsDlgButtonChecked(kIdRadioUsb) == BST_CHECKED ? 0 : 1);
  CDialog::OnOK();
}

}  // namespace tanzzurovo
