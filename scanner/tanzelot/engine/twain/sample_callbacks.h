#pragma once
// The callbacks an engine starts with, before the data source installs its own.
#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

// A minimal user interface: a modeless dialog for event 5, destroyed by 6, fed by 7;
// event 10 chooses the file scanner, 13 gives the default parameters. Every other
// code answers 3.
int SampleEventCallback(void* userData, int code, CallbackRecord* record);

// The scanner side: answers 2 (not available) to every code until a scanner back end is
// installed.
int UnavailableScanCallback(void* userData, int code, CallbackRecord* record);

}  // namespace tanzelot
