#pragma once
// Context help of the send-options pages: the Help button opens the page's topic, F1 or
// a right click on a control shows its popup text.
#include <windows.h>

#include "fax/recipients/send_options_context_win.h"

namespace fax {

void ShowPageHelp(HWND page, const SendOptionsContext& context, int topic);

// For WM_HELP and WM_CONTEXTMENU: the control's popup, when the help table has one.
void ShowControlHelp(HWND control, const SendOptionsContext& context);

// A page's WM_HELP (F1) and WM_CONTEXTMENU (right click on one of its controls): shows the
// control's popup; whether the message was one of the two (then the page returns TRUE).
bool HandleControlHelpMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                              const SendOptionsContext& context);

}  // namespace fax
