#pragma once
// Nothing thrown may leave a window or dialog procedure: under Wine an exception travels
// through SendMessage and DispatchMessage, on real 64-bit Windows it may be swallowed
// at a kernel callback. Every procedure of the framework catches and reports here.
namespace tanz {

// Writes one line naming where the exception was caught to the debugger output.
void ReportCaughtException(const char* where) noexcept;

}  // namespace tanz
