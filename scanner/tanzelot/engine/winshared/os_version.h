#pragma once
// Version code of the running Windows (codes in os_version_code.h).

namespace tanz {

// From the extended version information; kOsVersionUnread when it cannot be read.
int GetOsVersionCode();

}  // namespace tanz
