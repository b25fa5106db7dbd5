#pragma once
#include <windows.h>

namespace tanzelot {

class CTwainDSApp;

// Shows (or records in the settings) the message of a status code. Returns the box's
// result (IDOK, IDCANCEL), or IDOK when nothing was shown.
int ReportScanError(HWND parent, CTwainDSApp& app, int code, UINT style);

}  // namespace tanzelot
