#pragma once
// The scan windows a device simulator trace recorded (its `window#N ...` lines), and
// which test-pattern page each one scanned.
#include <string>
#include <vector>

#include "testbed/devicesim/window.h"

namespace imagecheck {

// Decodes one trace line; false when it is not a well-formed set-window line.
bool ParseWindowLine(const std::string& line, devicesim::Window* window);

// Every set-window line of a trace, in order.
std::vector<devicesim::Window> WindowsOfTrace(const std::string& traceText);

// The page the window at `index` of `windows` scanned: 0 for the glass; for a one-sided
// feeder window, the count of feeder windows up to and including it (sheets are fed in
// order). False for a two-sided window or after one: the trace does not tell the sides.
bool DefaultPageOf(const std::vector<devicesim::Window>& windows, size_t index, int* page);

}  // namespace imagecheck
