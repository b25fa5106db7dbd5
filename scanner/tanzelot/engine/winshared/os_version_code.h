#pragma once
// The Windows version code that the data source's start-up check and its visual-styles
// decision read, worked out from the version numbers alone so it can be checked anywhere.
#include <optional>

namespace tanz {

// Codes of GetOsVersionCode. 1 to 4 are the versions the data source runs on.
enum : int {
  kOsVersionUnread = 0,
  kOsWindows2000 = 1,
  kOsWindowsXp = 2,  // also the 64-bit workstation edition of 5.2
  kOsServer2003 = 3,
  kOsVista = 4,      // every 6.x
  kOsNotSupported = 5,
};

struct OsVersion {
  unsigned long major = 0;
  unsigned long minor = 0;
  bool workstation = false;
};

// Empty when the version could not be read.
int OsVersionCodeFor(const std::optional<OsVersion>& version);

}  // namespace tanz
