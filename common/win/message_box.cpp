/*
 * Routes each message box to the handler installed for its character width, or to the system's box
 * when there is none; the two widths are switched separately.
 */
#include "common/win/message_box.h"

#include <atomic>

namespace tanz {
namespace {
std::atomic<MessageBoxHandler> g_handler{nullptr};
std::atomic<MessageBoxHandlerW> g_handlerW{nullptr};
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  // The pointer is loaded once, so a handler removed by another thread after the test cannot
  // become a null call.
  if (MessageBoxHandler handler = g_handler.load()) return handler(owner, text, caption, style);
  return MessageBoxA(owner, text, caption, style);
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  if (MessageBoxHandlerW handler = g_handlerW.load()) return handler(owner, text, caption, style);
  return MessageBoxW(owner, text, caption, style);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler.store(handler); }
void SetWideMessageBoxHandler(MessageBoxHandlerW handler) { g_handlerW.store(handler); }

}  // namespace tanz
