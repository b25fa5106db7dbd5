#pragma once
#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

// The data source's answer to the engine's events (user interface, settings, device
// lock). User data is the facade. Unknown codes answer 3.
int DsEventCallback(void* userData, int code, CallbackRecord* record);

}  // namespace tanzelot
