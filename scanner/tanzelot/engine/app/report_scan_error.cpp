/*
 * Collects what PlanErrorReport needs to judge a status code, then carries out the action it
 * chose: store the message in the settings, show it in a box, or do nothing.
 */
#include "scanner/tanzelot/engine/app/report_scan_error.h"

#include <string>

#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/status/error_report.h"
#include "scanner/tanzelot/engine/strings/string_table.h"

namespace tanzelot {

int ReportScanError(HWND parent, CTwainDSApp& app, int code, UINT style) {
  ErrorReportInputs in;
  in.lookup = [](const char* key, std::string* text) { return tanz::TheStringTable().GetString(key, text) != 0; };
  in.userInterfaceShown = SharedState().userInterfaceShown;
  in.productName = app.productName();
  in.deviceName = GetAppCString(appstr::kDeviceName);
  CMyRegistory& settings = app.settings();
  // The value starts as the fallback, so that is what comes back if the read leaves it untouched.
  in.readSetting = [&settings](const char* name, uint32_t fallback) {
    int32_t value = static_cast<int32_t>(fallback);
    settings.ReadRegDword(static_cast<int32_t>(fallback), &value, name);
    return static_cast<uint32_t>(value);
  };

  const ErrorReport report = PlanErrorReport(code, in);
  if (report.action == ErrorReport::Action::kRecord) {
    settings.WriteRegDword("ErrorStatus", code);
    settings.WriteRegString(report.text.c_str(), "ErrorMessage");
  }
  // Recording ends here too: the caller gets IDOK without a box.
  if (report.action != ErrorReport::Action::kShow) return IDOK;

  if (parent == nullptr) parent = app.mainWindow();
  // A handle whose window is already gone fails IsWindow, and the box then opens without an owner.
  HWND owner = (parent != nullptr && IsWindow(parent)) ? parent : nullptr;
  return tanz::ShowMessageBox(owner, report.text.c_str(), app.productName().c_str(), style);
}

}  // namespace tanzelot
