#pragma once
// The Windows side of the scan-thread hand-over: while the host's thread waits for the
// scan thread it keeps the host's windows and the progress dialog alive.

#include "scanner/tanzelot/engine/session/scan_thread_control.h"

namespace tanzelot {

// Takes one message from the calling thread's queue: offered to the event callback of
// `owner` (the engine; may be null) as event 7, then translated and dispatched unless
// it was consumed. A quit message is put back for the host's own loop (kQuit).
PumpResult PumpOneHostMessage(void* owner);

// Makes the hand-over's waits pump the calling thread's messages, each offered to the
// engine's event callback first. Called once at start-up.
void InstallWindowsMessagePump();

}  // namespace tanzelot
