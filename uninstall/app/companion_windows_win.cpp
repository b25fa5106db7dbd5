#include "uninstall/app/companion_windows_win.h"

#include <windows.h>

namespace uninstall {

bool SystemCompanionWindows::SendClose(const std::string& windowClass, std::intptr_t lParam, std::uint32_t timeoutMs) {
  HWND window = FindWindowA(windowClass.c_str(), nullptr);
  if (window == nullptr) return false;
  DWORD_PTR result = 0;
  // A program whose window thread is hung must not hold the uninstaller up.
  return SendMessageTimeoutA(window, WM_CLOSE, 0, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

void SystemCompanionWindows::BroadcastRegistered(const std::string& messageName) {
  const UINT message = RegisterWindowMessageA(messageName.c_str());
  if (message != 0) PostMessageA(HWND_BROADCAST, message, 0, 0);
}

}  // namespace uninstall
