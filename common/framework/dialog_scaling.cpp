/*
 * Scales a dialog by listing the windows to change, resizing each within its parent and then
 * resizing the dialog's outer frame. The two public functions differ only in the list they pass to
 * Scale.
 */
#include "common/framework/dialog_scaling.h"

#include <vector>

#include "common/framework/scale_length.h"

namespace tanz {
namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// The windows are collected before any moves, so that moving cannot change the walk.
std::vector<HWND> Descendants(HWND dialog) {
  std::vector<HWND> windows;
  EnumChildWindows(dialog, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<HWND> DirectChildren(HWND dialog) {
  std::vector<HWND> windows;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    windows.push_back(child);
  }
  return windows;
}

// Position is taken relative to the parent's client area, so it stays right even when the parent
// has already moved. With factor 1.5, a window at (10, 20) and 101 wide goes to (15, 30) and
// becomes 151 wide, 151.5 being cut.
void ScaleInParent(HWND window, double factor) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return;
  POINT topLeft{rect.left, rect.top};
  ScreenToClient(GetParent(window), &topLeft);
  SetWindowPos(window, nullptr, ScaleLength(topLeft.x, factor), ScaleLength(topLeft.y, factor),
               ScaleLength(rect.right - rect.left, factor), ScaleLength(rect.bottom - rect.top, factor),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Scale(HWND dialog, const std::vector<HWND>& windows, double factor) {
  // If the dialog's rectangle cannot be read, nothing is scaled. The rectangle includes caption
  // and borders, which are therefore multiplied too.
  RECT frame{};
  if (!GetWindowRect(dialog, &frame)) return;
  for (HWND window : windows) ScaleInParent(window, factor);
  SetWindowPos(dialog, nullptr, 0, 0, ScaleLength(frame.right - frame.left, factor),
               ScaleLength(frame.bottom - frame.top, factor), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void ScaleDialogDescendants(HWND dialog, double factor) { Scale(dialog, Descendants(dialog), factor); }

void ScaleDialogChildren(HWND dialog, double factor) { Scale(dialog, DirectChildren(dialog), factor); }

}  // namespace tanz
