/*
 * Turns the stored "x,y" text into a point and back, and decides whether that point may be used.
 * PlaceMainWindow parses first and then tests the point against the screen, so malformed text and
 * an unreachable position both come out as nullopt. Each side of the first comma is read by hand
 * as one field.
 */
#include "scanner/tanzelot/ui/main/window_position.h"

#include <cstdint>

namespace tanzelot {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One integer field: blanks, an optional sign, at least one digit, blanks.
bool ParseIntField(std::string_view field, int32_t* out) {
  size_t at = 0;
  while (at < field.size() && IsBlank(field[at])) ++at;
  bool negative = false;
  if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
  const size_t digitsStart = at;
  int64_t magnitude = 0;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + (field[at] - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the field is.
    // 2147483648 passes here because it is valid with a minus sign; as a positive number it fails
    // the INT32_MAX test below.
    if (magnitude > INT64_C(2147483648)) return false;
  }
  if (at == digitsStart) return false;
  while (at < field.size() && IsBlank(field[at])) ++at;
  if (at != field.size()) return false;
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::optional<WindowPoint> ParseWindowPos(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  WindowPoint point{};
  // A second comma ends up in the y field and fails there: "1,2,3" leaves "2,3", which has text
  // after its digits.
  if (!ParseIntField(text.substr(0, comma), &point.x) || !ParseIntField(text.substr(comma + 1), &point.y))
    return std::nullopt;
  return point;
}

std::string FormatWindowPos(WindowPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

std::optional<WindowPoint> PlaceMainWindow(std::string_view stored, int32_t windowWidth, int32_t screenWidth,
                                           int32_t screenHeight) {
  const std::optional<WindowPoint> point = ParseWindowPos(stored);
  if (!point) return std::nullopt;
  // In 64 bits: a damaged position near the ends of the int range must not overflow.
  const int64_t x = point->x, y = point->y;
  const bool reachable = x < int64_t{screenWidth} - 32 && y < int64_t{screenHeight} - 32 &&
                         x + windowWidth >= 33 && y >= -9;
  return reachable ? point : std::nullopt;
}

}  // namespace tanzelot
