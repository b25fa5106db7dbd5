// Event 10's connection dialog, served from the application object.
#include <windows.h>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/glue/connection_dialog.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_dlg_win.h"

namespace tanzelot {
namespace {

// The settings store is the one event 10 has just pointed at the model's key.
class AppSelConnectSite : public SelConnectSite {
 public:
  SettingsBackend& Settings() override { return TheApp().settings(); }
  std::string Caption() override { return TheApp().productName(); }
};

CSelConnectDlg& TheConnectionDialog() {
  // Made on first use, on the host's thread, never while the library loads.
  static AppSelConnectSite site;
  static CSelConnectDlg dialog(site);
  return dialog;
}

}  // namespace

int AskConnectionWithDialog() { return AskConnectionOver(nullptr); }

int AskConnectionOver(HWND owner) {
  CSelConnectDlg& dialog = TheConnectionDialog();
  dialog.SetOwnerWindow(owner);
  return dialog.DoModal() == IDOK ? status::kOk : status::kCancelled;
}

}  // namespace tanzelot
