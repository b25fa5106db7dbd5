#pragma once
#include <windows.h>

namespace fax {

// Loads the stored values, runs the sheet modally on this thread and writes the results
// at OK. > 0 OK, 0 Cancel, -1 when the sheet cannot run, the library's name gives no
// prefix, or OK's results could not all be written.
INT_PTR ShowSendOptionsSheet(HWND owner, HINSTANCE module);

}  // namespace fax
