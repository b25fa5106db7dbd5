#pragma once
// The recipients page (template 3800): address book and groups on the left, the
// recipients on the right, typed entries below. Its parameter is the sheet's context.
#include <windows.h>

namespace fax {

INT_PTR CALLBACK RecipientsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace fax
