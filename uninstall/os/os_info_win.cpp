// The running system's version record and the administrator check.
#include <windows.h>

#include "common/win/os_version_query.h"
#include "uninstall/os/os_info.h"

namespace uninstall {

OsInfo OsInfo::OfRunningSystem() {
  OSVERSIONINFOEXA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!tanz::QueryOsVersion(&info)) return OsInfo();
  return OsInfo(OsVersionRecord{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion});
}

bool OsInfo::IsAdministrator() const {
  if (!IsNT()) return true;
  // CheckTokenMembership looks at the thread's effective token and does not count a
  // deny-only group, which a scan of the token's groups would.
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  const BOOL checked = CheckTokenMembership(nullptr, administrators, &member);
  FreeSid(administrators);
  return checked && member;
}

}  // namespace uninstall
