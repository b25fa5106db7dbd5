/*
 * Formats the given place name into a fixed buffer, cutting long names short, and sends the line
 * to the debugger.
 */
#include "common/framework/procedure_guard.h"

#include <windows.h>

#include <cstdio>
#include <exception>

namespace tanz {

void ReportCaughtException(const char* where) noexcept {
  char line[256];
  std::snprintf(line, sizeof(line), "tanz: exception caught in %s\n", where != nullptr ? where : "?");
  OutputDebugStringA(line);
}

}  // namespace tanz
