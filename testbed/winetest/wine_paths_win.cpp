/*
 * Converts paths with functions looked up at run time, since only Wine's kernel32 has them; a
 * failed lookup or conversion gives an empty string.
 */
#include "testbed/winetest/wine_paths_win.h"

#include <windows.h>

namespace testbed {
namespace {

// Both conversions answer memory of the process heap.
using DosNameFn = WCHAR*(CDECL*)(const char*);
using UnixNameFn = char*(CDECL*)(const WCHAR*);

template <typename Fn>
Fn WineExport(const char* name) {
  // The step through void* avoids a direct cast between unrelated function types.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
  const auto toUnix = WineExport<UnixNameFn>("wine_get_unix_file_name");
  if (toUnix == nullptr) return std::string();
  // Each byte becomes one wide character with no code page involved, which suits ASCII paths.
  const std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* name = toUnix(wide.c_str());
  if (name == nullptr) return std::string();
  std::string result(name);
  // The name belongs to the caller, so it is freed once result holds its copy.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::wstring DosPathOf(const std::string& unixPath) {
  const auto toDos = WineExport<DosNameFn>("wine_get_dos_file_name");
  if (toDos == nullptr) return std::wstring();
  WCHAR* name = toDos(unixPath.c_str());
  if (name == nullptr) return std::wstring();
  std::wstring result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

}  // namespace testbed
