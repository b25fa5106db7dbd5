#include "scanner/tanzelot/engine/winshared/os_version.h"

#include <windows.h>

#include <atomic>

#include "scanner/tanzelot/engine/winshared/os_version_code.h"
#include "scanner/tanzelot/engine/winshared/winshared_test_seams.h"

namespace tanz {
namespace {

bool QueryVersionFromSystem(OSVERSIONINFOEXA* info) {
  return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(info)) != FALSE;
}

std::atomic<OsVersionQuery> g_query{nullptr};

}  // namespace

void SetOsVersionQuery(OsVersionQuery query) { g_query.store(query); }

int GetOsVersionCode() {
  const OsVersionQuery installed = g_query.load();
  const OsVersionQuery query = installed ? installed : &QueryVersionFromSystem;
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!query(&info)) return OsVersionCodeFor(std::nullopt);
  return OsVersionCodeFor(OsVersion{info.dwMajorVersion, info.dwMinorVersion,
                                    info.wProductType == VER_NT_WORKSTATION});
}

}  // namespace tanz
