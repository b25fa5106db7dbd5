/*
 * Queries the running system's version and leaves the choice of code to OsVersionCodeFor; a failed
 * query is passed on as an empty optional.
 */
#include "scanner/tanzelot/engine/winshared/os_version.h"

#include <windows.h>

#include "common/win/os_version_query.h"
#include "scanner/tanzelot/engine/winshared/os_version_code.h"

namespace tanz {

int GetOsVersionCode() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!QueryOsVersion(&info)) return OsVersionCodeFor(std::nullopt);
  return OsVersionCodeFor(OsVersion{info.dwMajorVersion, info.dwMinorVersion,
                                    info.wProductType == VER_NT_WORKSTATION});
}

}  // namespace tanz
