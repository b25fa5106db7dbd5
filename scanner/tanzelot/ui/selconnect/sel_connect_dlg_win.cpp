#include "scanner/tanzelot/ui/selconnect/sel_connect_dlg_win.h"

#include <cstdint>

#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_template.h"

namespace tanzelot {
namespace {

namespace ids = tanz::sel_connect;

constexpr int kStatusOk = 0;

}  // namespace

CSelConnectDlg::CSelConnectDlg(SelConnectSite& site) : CDialog(ids::kTemplate), site_(site) {}

BOOL CSelConnectDlg::OnInitDialog() {
  HWND window = GetSafeHwnd();
  tanz::SetDialogTextsByKey(window, ids::kTexts);
  SetWindowText(site_.Caption().c_str());

  SettingsBackend& settings = site_.Settings();
  int32_t method = 0;
  settings.ReadDword(kConnectMethodSetting, 0, &method);
  ::CheckRadioButton(window, ids::kRadioUsb, ids::kRadioNetwork, method != 0 ? ids::kRadioNetwork : ids::kRadioUsb);
  int32_t dontShow = 0;
  settings.ReadDword(kDontShowConnectSetting, 0, &dontShow);
  ::CheckDlgButton(window, ids::kDontShowAgain, dontShow == 1 ? BST_CHECKED : BST_UNCHECKED);

  // The factor is read locale-free: a host's setlocale cannot turn "1.5" into 1.
  tanz::ScaleDialogByKey(window, ids::kRatioKey, tanz::DialogScaleScope::kDirectChildren);
  return TRUE;
}

// The OK button, Enter and an accelerator for IDOK all come here.
void CSelConnectDlg::OnOK() { OnBnClickedOk(); }

void CSelConnectDlg::OnBnClickedOk() {
  if (StoreChoice()) {
    EndDialog(IDOK);
    return;
  }
  ReportWriteFailure();
  EndDialog(IDCANCEL);
}

bool CSelConnectDlg::StoreChoice() {
  HWND window = GetSafeHwnd();
  const int32_t method = ::IsDlgButtonChecked(window, ids::kRadioUsb) == BST_CHECKED ? 0 : 1;
  const int32_t dontShow = ::IsDlgButtonChecked(window, ids::kDontShowAgain) == BST_CHECKED ? 1 : 0;
  SettingsBackend& settings = site_.Settings();
  int32_t previousMethod = 0;
  settings.ReadDword(kConnectMethodSetting, 0, &previousMethod);
  if (settings.WriteDword(kConnectMethodSetting, method) != kStatusOk) return false;
  if (settings.WriteDword(kDontShowConnectSetting, dontShow) == kStatusOk) return true;
  // Half a choice is not kept: the method goes back to what it was (a missing value
  // reads as 0, which it is written as).
  settings.WriteDword(kConnectMethodSetting, previousMethod);
  return false;
}

void CSelConnectDlg::ReportWriteFailure() {
  const tanz::StringTable& table = tanz::TheStringTable();
  std::string text;
  if (!table.FindString("STR_ERR_DISK_ACCESS", &text)) table.FindString("STR_ERR_INVALID_ERROR", &text);
  tanz::ShowMessageBox(GetSafeHwnd(), text.c_str(), site_.Caption().c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace tanzelot
