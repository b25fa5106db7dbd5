#pragma once
// The data source's connection choice (template 3000): USB or network, and whether it
// is asked again when the scanner is opened. It starts from the stored settings each
// time; OK stores both, Cancel, Escape and the close box store nothing.
#include <windows.h>

#include <string>

#include "common/framework/dialog.h"

namespace tanzelot {

class SettingsBackend;

// Setting names (DWORD, default 0).
constexpr const char* kConnectMethodSetting = "ScannerConnectMethod";   // 0 USB, 1 network
constexpr const char* kDontShowConnectSetting = "DontShowSelConnectDlg";  // 1: not asked at open

// What the dialog needs of the data source; tests answer from a stand-in.
class SelConnectSite {
 public:
  virtual ~SelConnectSite() = default;
  // The settings store of the open model (not owned).
  virtual SettingsBackend& Settings() = 0;
  // The caption: the product name.
  virtual std::string Caption() = 0;
};

class CSelConnectDlg : public tanz::CDialog {
 public:
  // site: not owned, outlives the object.
  explicit CSelConnectDlg(SelConnectSite& site);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // OK: both settings are written before the dialog ends. When a write fails the user
  // is told ("STR_ERR_DISK_ACCESS"), what was written is put back and the dialog ends
  // with IDCANCEL, so no caller goes on with a choice that was not kept.
  void OnBnClickedOk();
  bool StoreChoice();
  void ReportWriteFailure();

  SelConnectSite& site_;
};

}  // namespace tanzelot
