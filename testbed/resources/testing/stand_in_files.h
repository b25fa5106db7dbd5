// Finds the stand-in files (T7310RES.dll, T7310RS6.dll, T7310STR.tbl) of a build tree for
// Wine tests: they lie in bin/, beside the test programs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace testbed {

// Full path of a file in the folder of the running program; empty when the
// program's own path cannot be had.
inline std::string PathBesideProgram(const char* fileName) {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::string dir(path, n);
  size_t slash = dir.find_last_of("\\/");
  dir.resize(slash == std::string::npos ? 0 : slash + 1);
  return dir + fileName;
}

struct ModuleFree {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// flags: 0 for an ordinary load, LOAD_LIBRARY_AS_DATAFILE to reach only the resources.
inline ModuleHandle LoadStandInResourceLibrary(DWORD flags, const char* fileName = "T7310RES.dll") {
  std::string path = PathBesideProgram(fileName);
  return ModuleHandle(LoadLibraryExA(path.c_str(), nullptr, flags));
}

}  // namespace testbed
