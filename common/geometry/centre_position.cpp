/*
 * Treats each axis by itself: the window is centred on the owner, or on the screen when that
 * position would not fit; a missing owner is replaced by the screen's own rectangle.
 */
#include "common/geometry/centre_position.h"

namespace tanz {
namespace {

// Wide arithmetic: rectangles of windows far off the screen must not overflow.
long long CentredOn(long long area_start, long long area_length, long long window_length) {
  return area_start + (area_length - window_length) / 2;
}

int CentredCoordinate(int owner_start, int owner_end, int window_length, int screen_length) {
  const long long on_owner =
      CentredOn(owner_start, static_cast<long long>(owner_end) - owner_start, window_length);
  // An owner from 0 to 100 and a window of 300 give -100, so on a screen of 800 the window starts
  // at (800 - 300) / 2 = 250.
  if (on_owner < 0 || on_owner + window_length > screen_length) {
    return static_cast<int>(CentredOn(0, screen_length, window_length));
  }
  return static_cast<int>(on_owner);
}

}  // namespace

ScreenPoint CentredTopLeft(const std::optional<ScreenRect>& owner, ScreenSize window_size,
                           ScreenSize screen_size) {
  const ScreenRect area = owner.value_or(ScreenRect{0, 0, screen_size.width, screen_size.height});
  return ScreenPoint{
      CentredCoordinate(area.left, area.right, window_size.width, screen_size.width),
      CentredCoordinate(area.top, area.bottom, window_size.height, screen_size.height)};
}

}  // namespace tanz
