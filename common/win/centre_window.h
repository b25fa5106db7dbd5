#pragma once
// Centres a dialog on its owner, keeping it on the screen.
#include <windows.h>

namespace tanz {

// Does nothing when window is null. Without an owner (or with one that is gone) the
// window is centred on the screen. Size, Z order and activation stay as they are.
void CentreWindowOnOwner(HWND owner, HWND window);

}  // namespace tanz
