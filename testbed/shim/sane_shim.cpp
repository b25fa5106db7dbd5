// Wine's source manager only looks for C:\windows\twain_32\sane.ds (and gphoto2.ds).
// Installed under that name, this library loads a data source from anywhere and passes
// every triplet to it untouched, so the manager sees that source as if it were sane.ds.
#include <windows.h>

#include <string>

#include "common/twain/twain_types.h"

namespace {

constexpr char kSourceVariable[] = "TANZ_SHIM_SOURCE";
constexpr char kDefaultSource[] = "C:\\windows\\twain_32\\NORVEL TASCOMI\\ts7310mf\\T7310TDS.ds";

HMODULE g_source = nullptr;
twain::DSENTRYPROC g_sourceEntry = nullptr;

// Unset or empty means the installed source; an unreadable value yields "" and fails the load.
std::string SourcePath() {
  DWORD needed = GetEnvironmentVariableA(kSourceVariable, nullptr, 0);
  if (needed <= 1) return kDefaultSource;
  std::string path(needed, '\0');
  DWORD written = GetEnvironmentVariableA(kSourceVariable, path.data(), needed);
  if (written == 0 || written >= needed) return std::string();
  path.resize(written);
  return path;
}

bool LoadSource() {
  std::string path = SourcePath();
  if (path.empty()) return false;
  // Altered search path: the source's own imports resolve from its folder, as when a
  // manager loads it from its install folder.
  g_source = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!g_source) return false;
  g_sourceEntry = reinterpret_cast<twain::DSENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(g_source, "DS_Entry")));
  if (!g_sourceEntry) {
    FreeLibrary(g_source);
    g_source = nullptr;
    return false;
  }
  return true;
}

}  // namespace

extern "C" twain::TW_UINT16 TWAIN_CALL DS_Entry(twain::TW_IDENTITY* origin, twain::TW_UINT32 dg,
                                                twain::TW_UINT16 dat, twain::TW_UINT16 msg,
                                                twain::TW_MEMREF data) {
  // A failed load never reaches here; the check only guards a call after detach.
  if (!g_sourceEntry) return twain::TWRC_FAILURE;
  return g_sourceEntry(origin, dg, dat, msg, data);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      return LoadSource() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
      // At process exit the source may already be gone; only a real unload frees it.
      if (g_source && reserved == nullptr) FreeLibrary(g_source);
      g_source = nullptr;
      g_sourceEntry = nullptr;
      return TRUE;
    default:
      return TRUE;
  }
}
