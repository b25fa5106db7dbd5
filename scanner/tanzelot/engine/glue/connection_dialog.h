#pragma once
// The connection choice shown by event 10, on the host's thread inside MSG_OPENDS, and
// from the main dialog's system menu.
#include <windows.h>

namespace tanzelot {

// Shows the data source's connection dialog modally: 0 when the user chose with OK (the
// choice is then stored), else 11 (cancelled, or the choice could not be stored).
int AskConnectionWithDialog();
// The same dialog owned by `owner` (the main dialog's system menu).
int AskConnectionOver(HWND owner);

}  // namespace tanzelot
