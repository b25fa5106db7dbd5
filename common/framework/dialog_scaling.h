#pragma once
// Enlarges or shrinks a dialog and what is in it by one factor (read once per dialog by
// the caller): the dialog keeps its position; its width and height, and each scaled
// window's position in its parent's client area and its size, are multiplied by the
// factor and truncated toward zero. The z-order does not change.
#include <windows.h>

namespace tanz {

// Every window inside the dialog, at any depth, each relative to its own parent.
void ScaleDialogDescendants(HWND dialog, double factor);

// The dialog's direct children only; windows inside them keep their places.
void ScaleDialogChildren(HWND dialog, double factor);

}  // namespace tanz
