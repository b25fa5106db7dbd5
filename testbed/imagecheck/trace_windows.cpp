/*
 * Recovers scan windows from the text of a simulator trace and works out which page a window
 * scanned. WindowsOfTrace splits the text into lines and keeps those ParseWindowLine accepts,
 * which in turn needs Field to find each of its keys. DefaultPageOf then works on that list, so it
 * depends on the windows staying in trace order.
 */
#include "testbed/imagecheck/trace_windows.h"

#include <cstdlib>
#include <sstream>

namespace imagecheck {
namespace {

// The value of " key=" in `line`, base 0 (so "0x" hex is read); false when absent,
// malformed or above `limit`.
bool Field(const std::string& line, const char* key, unsigned long limit, unsigned long* value) {
  // The leading space stops a key from matching the tail of a longer one, as "width=" would in
  // "linewidth=".
  const std::string pattern = std::string(" ") + key + "=";
  const size_t at = line.find(pattern);
  if (at == std::string::npos) return false;
  const char* start = line.c_str() + at + pattern.size();
  // strtoul would also take blanks or a sign, and turn "-1" into a huge value; a digit must come
  // first.
  if (*start < '0' || *start > '9') return false;
  char* end = nullptr;
  *value = std::strtoul(start, &end, 0);
  // The number must fill the field, so "12px" is refused. A leading 0 without x means octal: "010"
  // is 8.
  if (*end != ' ' && *end != '\0') return false;
  return *value <= limit;
}

}  // namespace

bool ParseWindowLine(const std::string& line, devicesim::Window* window) {
  if (line.compare(0, 7, "window#") != 0) return false;
  unsigned long res, colour, threshold, paper, left, top, width, height, feed;
  // Each limit is the largest value its window member holds, so the casts below lose no bits.
  if (!Field(line, "res", 0xFF, &res) || !Field(line, "colour", 0xFF, &colour) ||
      !Field(line, "threshold", 0xFF, &threshold) || !Field(line, "paper", 0xFF, &paper) ||
      !Field(line, "left", 0xFFFF, &left) || !Field(line, "top", 0xFFFF, &top) ||
      !Field(line, "width", 0xFFFF, &width) || !Field(line, "height", 0xFFFF, &height) ||
      !Field(line, "feed", 0xFF, &feed)) {
    return false;
  }
  // Filled apart from `window`, which the caller finds unchanged when a line is refused.
  devicesim::Window w;
  w.resolutionCode = static_cast<uint8_t>(res);
  w.colourCode = static_cast<uint8_t>(colour);
  w.thresholdCode = static_cast<uint8_t>(threshold);
  w.paperCode = static_cast<uint8_t>(paper);
  w.left = static_cast<uint16_t>(left);
  w.top = static_cast<uint16_t>(top);
  w.width = static_cast<uint16_t>(width);
  w.height = static_cast<uint16_t>(height);
  w.feed = static_cast<uint8_t>(feed);
  *window = w;
  return true;
}

std::vector<devicesim::Window> WindowsOfTrace(const std::string& traceText) {
  std::vector<devicesim::Window> windows;
  std::istringstream in(traceText);
  std::string line;
  while (std::getline(in, line)) {
    devicesim::Window w;
    if (ParseWindowLine(line, &w)) windows.push_back(w);
  }
  return windows;
}

bool DefaultPageOf(const std::vector<devicesim::Window>& windows, size_t index, int* page) {
  if (index >= windows.size()) return false;
  switch (windows[index].feed) {
    case devicesim::kFeedGlass:
      *page = 0;
      return true;
    case devicesim::kFeedOneSide: {
      // Counts from the first window through this one: one-sided, glass, one-sided at index 2
      // gives page 2, as the glass feeds no sheet.
      int fed = 0;
      for (size_t i = 0; i <= index; ++i) {
        if (windows[i].feed == devicesim::kFeedBothSides) return false;
        if (windows[i].feed == devicesim::kFeedOneSide) ++fed;
      }
      *page = fed;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace imagecheck
