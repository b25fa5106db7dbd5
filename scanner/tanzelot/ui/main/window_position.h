#pragma once
// Where the main scan dialog opens: the position stored in "MainWindowPos" as "x,y"
// (left and top), used only while the window would still be reachable on the screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tanzelot {

struct WindowPoint {
  int32_t x;
  int32_t y;
};

// Two decimal integers, each with an optional sign and blanks around it, separated by
// one comma; read the same whatever C locale the host has set. Anything else, or a
// number beyond the int range, gives no position.
std::optional<WindowPoint> ParseWindowPos(std::string_view text);

// The stored text as written on closing.
std::string FormatWindowPos(WindowPoint point);

// The stored position when it leaves the window reachable: x below the screen's width
// minus 32, y below its height minus 32, the right edge (x + width) at least 33 and y at
// least -9. No position means: centre the window on the host's window.
std::optional<WindowPoint> PlaceMainWindow(std::string_view stored, int32_t windowWidth, int32_t screenWidth,
                                           int32_t screenHeight);

}  // namespace tanzelot
