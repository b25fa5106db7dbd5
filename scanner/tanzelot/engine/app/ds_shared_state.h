#pragma once
// State shared between the engine's event glue and the dialogs, beside the application
// object.
#include <windows.h>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

class ScanSession;

struct DsSharedState {
  HWND hostWindow = nullptr;       // parent the host passed with MSG_ENABLEDS (not owned)
  HWND mainWindow = nullptr;       // the main dialog while it exists (not owned)
  ScanSession* scanSession = nullptr;
  ScanParameters currentParameters{};  // the parameters of the next transfer
  bool userInterfaceShown = false;  // ShowUI of the last MSG_ENABLEDS
  int pageCounter = 0;
  bool pushScan = false;            // the scan was started from the device
};

DsSharedState& SharedState();

}  // namespace tanzelot
