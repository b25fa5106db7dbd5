#pragma once
// Where CentreWindowOnOwner puts a window, on plain screen coordinates.
#include <optional>

namespace tanz {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// Top-left corner that centres a window of window_size on the owner (on the screen when
// there is no owner). Each coordinate that would put the window's near edge off the screen,
// or its far edge beyond the screen size, is centred on the screen instead, so that a
// dialog of an owner near a screen edge stays visible along that axis only.
ScreenPoint CentredTopLeft(const std::optional<ScreenRect>& owner, ScreenSize window_size,
                           ScreenSize screen_size);

}  // namespace tanz
