#include "common/win/html_help.h"

#include <atomic>
#include <string>

namespace tanz {
namespace {

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

std::atomic<HtmlHelpHandler> g_handler{nullptr};

// The help control stays loaded once bound: help windows may outlive any one call.
HtmlHelpProc BindHtmlHelp() {
  static HtmlHelpProc proc = []() -> HtmlHelpProc {
    char dir[MAX_PATH];
    const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::string path = std::string(dir) + "\\hhctrl.ocx";
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) return nullptr;
    return reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")));
  }();
  return proc;
}

}  // namespace

HWND CallHtmlHelp(HWND caller, const char* file, UINT command, uintptr_t data) {
  if (HtmlHelpHandler handler = g_handler.load()) return handler(caller, file, command, data);
  HtmlHelpProc proc = BindHtmlHelp();
  return proc ? proc(caller, file, command, static_cast<DWORD_PTR>(data)) : nullptr;
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) { g_handler.store(handler); }

}  // namespace tanz
