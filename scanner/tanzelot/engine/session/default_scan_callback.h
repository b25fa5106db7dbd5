#pragma once
// The engine's scanner side: scanner instances, the scan session and one scan thread per
// transfer, selected by scan callback code. User data is the facade.
#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

class DeviceSite;

// The site the scanner instances are made on (code 100); set by the data source at
// start-up, or by a test. Not owned.
void SetScannerSite(DeviceSite* site);

int DefaultScanCallback(void* userData, int code, CallbackRecord* record);

}  // namespace tanzelot
