#pragma once
// The sender dialog (template 3100): the sender block of the working cover-sheet
// settings, one edit per field. OK copies the edits into the settings; Cancel leaves
// them as they were.
#include <windows.h>

#include "fax/recipients/send_options_context_win.h"

namespace fax {

// Modal, centred on the screen; IDOK or IDCANCEL (-1 when the dialog cannot be made).
INT_PTR SenderDialog(HWND owner, SendOptionsContext* context);

}  // namespace fax
