#pragma once
// What one call of the install export asks the user and what the dialogs answer.
#include <windows.h>

#include <cstdint>
#include <string>

#include "fax/install/core/printer_setup_record.h"

namespace faxinstall {

struct InstallRequest {
  HMODULE module = nullptr;  // the helper's own module: templates and texts; not owned
  HWND owner = nullptr;      // the installer's window, may be null; not owned
  std::string printerName = kFaxPrinterName;
  std::int16_t connection = 0;  // 0 USB, 1 network
  std::string portName;
  std::int16_t setAsDefault = 0;  // 1: the fax printer becomes the default printer
};

// How a question dialog ended. One that cannot be shown counts as Cancel: nothing has
// been copied or installed yet, and the installer gets to ask again.
enum class DialogAnswer { kOk, kCancel };

}  // namespace faxinstall
