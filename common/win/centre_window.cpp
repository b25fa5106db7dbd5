/*
 * Reads the rectangles and the screen size from Windows, lets CentredTopLeft choose the corner and
 * moves the window there, keeping its size, stacking order and activation.
 */
#include "common/win/centre_window.h"

#include <optional>

#include "common/geometry/centre_position.h"

namespace tanz {

void CentreWindowOnOwner(HWND owner, HWND window) {
  if (window == nullptr) return;
  RECT window_rect{};
  if (!GetWindowRect(window, &window_rect)) return;

  std::optional<ScreenRect> owner_area;
  RECT owner_rect{};
  // An owner whose rectangle cannot be read counts as no owner, which centres the window on the
  // screen.
  if (owner != nullptr && GetWindowRect(owner, &owner_rect)) {
    owner_area = ScreenRect{owner_rect.left, owner_rect.top, owner_rect.right, owner_rect.bottom};
  }
  // These metrics describe the primary monitor only.
  const ScreenSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const ScreenSize size{window_rect.right - window_rect.left, window_rect.bottom - window_rect.top};
  const ScreenPoint top_left = CentredTopLeft(owner_area, size, screen);

  // SetWindowPos places a child window in its parent's client coordinates.
  POINT position{top_left.x, top_left.y};
  if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(window)) ScreenToClient(parent, &position);
  }
  SetWindowPos(window, nullptr, position.x, position.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tanz
