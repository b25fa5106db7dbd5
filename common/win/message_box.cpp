#include "common/win/message_box.h"

#include <atomic>

namespace tanz {
namespace {
std::atomic<MessageBoxHandler> g_handler{nullptr};
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (MessageBoxHandler handler = g_handler.load()) return handler(owner, text, caption, style);
  return MessageBoxA(owner, text, caption, style);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler.store(handler); }

}  // namespace tanz
