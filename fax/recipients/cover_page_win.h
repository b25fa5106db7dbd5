#pragma once
// The cover-sheet page (template 3830): style, logo, subject and the switches of the
// printed blocks, with a preview of the sheet. Its parameter is the sheet's context.
#include <windows.h>

namespace fax {

// Posted to the page when its accept was refused for an empty subject: the subject edit
// gets the focus with the caret at its start.
constexpr UINT kFocusSubjectMessage = 0x802D;

INT_PTR CALLBACK CoverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace fax
