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
  // The settings of the open model are read here once the settings store exists; until
  // then "UiDispError" and "ColorMode" take their defaults, so nothing is recorded.

  const ErrorReport report = PlanErrorReport(code, in);
  if (report.action != ErrorReport::Action::kShow) return IDOK;

  if (parent == nullptr) parent = app.mainWindow();
  HWND owner = (parent != nullptr && IsWindow(parent)) ? parent : nullptr;
  return tanz::ShowMessageBox(owner, report.text.c_str(), app.productName().c_str(), style);
}

}  // namespace tanzelot
