/*
 * Maps a major and minor version, plus the workstation flag for 5.2, to a version code; 5.3 and
 * 10.0, for example, both give kOsNotSupported.
 */
#include "scanner/tanzelot/engine/winshared/os_version_code.h"

namespace tanz {

int OsVersionCodeFor(const std::optional<OsVersion>& version) {
  if (!version) return kOsVersionUnread;
  switch (version->major) {
    case 5:
      switch (version->minor) {
        case 0: return kOsWindows2000;
        case 1: return kOsWindowsXp;
        case 2: return version->workstation ? kOsWindowsXp : kOsServer2003;
        default: return kOsNotSupported;
      }
    case 6:
      return kOsVista;
    default:
      return kOsNotSupported;
  }
}

}  // namespace tanz
