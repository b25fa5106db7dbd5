/*
 * Forwards HTML Help calls to a help control that is looked up at the first call needing it. Each
 * CallHtmlHelp overload tries its own installed handler first, then its own bound entry point, and
 * returns null when it has neither. The narrow form looks only in the system directory, while the
 * wide form tries the registered path before it. The two handlers and two bindings are
 * independent, so replacing one leaves the other in effect.
 */
#include "common/win/html_help.h"

#include <atomic>
#include <string>

namespace tanz {
namespace {

using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

using HtmlHelpProcW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

std::atomic<HtmlHelpHandler> g_handler{nullptr};
std::atomic<HtmlHelpHandlerW> g_handlerW{nullptr};

constexpr wchar_t kHelpClassServer[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr WORD kHtmlHelpWOrdinal = 15;

// The registered control's path, read bounded; empty when missing or not absolute.
std::wstring RegisteredHelpControl() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kHelpClassServer, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  wchar_t value[MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD bytes = sizeof(value) - sizeof(wchar_t);  // room for a NUL the value may lack
  const LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  // The byte count is turned into a character index: at the 520-byte limit the terminator lands on
  // value[260], the last element, and an odd count loses its half character.
  value[bytes / sizeof(wchar_t)] = L'\0';
  std::wstring path = value;
  if (type == REG_EXPAND_SZ) {
    wchar_t expanded[MAX_PATH];
    const DWORD n = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
    // The count includes the terminator, so 260 still fits; a larger one is the size needed, and
    // the buffer is then unusable.
    if (n == 0 || n > MAX_PATH) return {};
    path = expanded;
  }
  return IsAbsoluteLibraryPath(path.c_str()) ? path : std::wstring();
}

HtmlHelpProcW ProcOf(HMODULE module) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<HtmlHelpProcW>(
      reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(kHtmlHelpWOrdinal))));
}

// Bound once; the control stays loaded, as help windows may outlive any one call.
HtmlHelpProcW BindHtmlHelpW() {
  // The initialiser runs once even when threads race here, and a null result is kept too: a failed
  // bind is not tried again.
  static HtmlHelpProcW proc = []() -> HtmlHelpProcW {
    const std::wstring registered = RegisteredHelpControl();
    if (!registered.empty()) {
      // A registered control that fails to load or lacks the ordinal falls through to the system
      // directory.
      if (HtmlHelpProcW found = ProcOf(LoadLibraryW(registered.c_str()))) return found;
    }
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(dir, n) + L"\\hhctrl.ocx";
    return ProcOf(LoadLibraryW(path.c_str()));
  }();
  return proc;
}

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

HWND CallHtmlHelp(HWND caller, const wchar_t* file, UINT command, uintptr_t data) {
  if (HtmlHelpHandlerW handler = g_handlerW.load()) return handler(caller, file, command, data);
  HtmlHelpProcW proc = BindHtmlHelpW();
  return proc ? proc(caller, file, command, static_cast<DWORD_PTR>(data)) : nullptr;
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) { g_handler.store(handler); }
void SetWideHtmlHelpHandler(HtmlHelpHandlerW handler) { g_handlerW.store(handler); }

bool IsAbsoluteLibraryPath(const wchar_t* path) {
  if (path == nullptr) return false;
  // The tests stop at the first mismatch, so a short string is not read past its terminator.
  // C:x.ocx fails, as it depends on the drive's current directory.
  const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) && path[1] == L':' &&
                     path[2] == L'\\';
  const bool unc = path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\0';
  return drive || unc;
}

}  // namespace tanz
