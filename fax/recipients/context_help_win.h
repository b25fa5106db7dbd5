#pragma once
// Context help of the send-options pages: the Help button opens the page's topic, F1 or
// a right click on a control shows its popup text.
#include <windows.h>

#include "fax/recipients/send_options_context_win.h"

namespace fax {

void ShowPageHelp(HWND page, const SendOptionsContext& context, int topic);

// For WM_HELP and WM_CONTEXTMENU: the control's popup, when the help table has one.
void ShowControlHelp(HWND control, const SendOptionsContext& context);

}  // namespace fax
