#pragma once
// What the two exports do, behind their Windows signatures.
#include <windows.h>

namespace faxinstall {

// drvhelpMain: 0 done (or the USB wait dialog cannot be shown), -1 cancelled or the
// install failed, -2 the USB wait dialog was shown and has ended. The dialogs are owned
// by `owner` (may be null).
int InstallFaxPrinter(HWND owner, const char* parameters);

// DrvUnInstMain: always 0.
int UninstallFaxPrinter(const char* parameters);

}  // namespace faxinstall
