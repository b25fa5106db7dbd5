#pragma once
// Gives the test program a temporary folder of its own (TMP and TEMP), so that its data
// folder cannot meet that of other tests running in the same Wine session.
#include <windows.h>

#include <string>

namespace fax::test {

// Each call (each test) gets a fresh folder beside the earlier ones, inside the temporary
// folder the process started with: taken from TMP as it was changed by the call before,
// the folders nested one level per test until the path no longer fit and the library
// refused it (or GetTempPathW failed and a relative folder appeared).
inline std::wstring UsePrivateTempFolder(const wchar_t* name) {
  static const std::wstring base = [] {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return length == 0 || length > MAX_PATH ? std::wstring(L"C:\\") : std::wstring(path, length);
  }();
  static int calls = 0;
  std::wstring folder =
      base + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++calls);
  CreateDirectoryW(folder.c_str(), nullptr);
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  SetEnvironmentVariableW(L"TEMP", folder.c_str());
  return folder + L"\\";
}

}  // namespace fax::test
