/*
 * Builds module and system directory paths, with an empty string as the failure result.
 */
#include "common/win/module_path.h"

#include <vector>

namespace tanz {

std::string ModuleFileName(HMODULE module) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller count proves a whole path.
    // The buffer doubles from 260 and the last try is at 33280 characters.
    if (n < buffer.size()) return std::string(buffer.data(), n);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring ModuleFileNameWide(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string SystemDirectoryFile(const char* name) {
  char dir[MAX_PATH];
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  // A count of MAX_PATH or more is the size needed, with no path in dir.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(dir, n) + "\\" + name;
}

}  // namespace tanz
