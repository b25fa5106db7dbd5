/*
 * Builds one line for each refusal and passes it to the debugger with a line break and to the
 * optional sink without one.
 */
#include "uninstall/platform/refusal_log_win.h"

#include <windows.h>

namespace uninstall {
namespace {

RefusalSink g_sink = nullptr;

}  // namespace

void LogRefusal(const std::string& what, const char* reason) {
  const std::string line = "drvremove: left alone: " + what + " (" + reason + ")";
  OutputDebugStringA((line + "\n").c_str());
  if (g_sink != nullptr) g_sink(line);
}

void SetRefusalSink(RefusalSink sink) { g_sink = sink; }

}  // namespace uninstall
