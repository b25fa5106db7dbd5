// The administrator check honours deny-only groups: a token whose Administrators group
// was made deny-only still lists that group, but does not count as an administrator.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "uninstall/os/os_info.h"

namespace uninstall {
namespace {

struct Sid {
  Sid() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &sid);
  }
  ~Sid() { FreeSid(sid); }
  PSID sid = nullptr;
};

// The Administrators entry of the token's groups: its attributes, or 0 when absent.
DWORD AdministratorsAttributes(HANDLE token, PSID administrators) {
  DWORD size = 0;
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return 0;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, administrators)) return groups->Groups[i].Attributes | 0x80000000u;
  }
  return 0;
}

TEST(IsAdministrator, TrueForTheProcessTokenFalseWithAdministratorsDenyOnly) {
  const OsInfo nt(OsVersionRecord{2, 6, 1});
  EXPECT_TRUE(nt.IsAdministrator());

  Sid administrators;
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process));
  SID_AND_ATTRIBUTES disable = {administrators.sid, 0};
  HANDLE restricted = nullptr;
  ASSERT_TRUE(CreateRestrictedToken(process, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted));
  HANDLE impersonation = nullptr;
  ASSERT_TRUE(DuplicateToken(restricted, SecurityImpersonation, &impersonation));
  // The group is still listed, marked deny-only: a scan of the groups would pass it.
  const DWORD attributes = AdministratorsAttributes(impersonation, administrators.sid);
  ASSERT_NE(attributes, 0u);
  EXPECT_TRUE(attributes & SE_GROUP_USE_FOR_DENY_ONLY);

  ASSERT_TRUE(SetThreadToken(nullptr, impersonation));
  const bool whileRestricted = nt.IsAdministrator();
  RevertToSelf();
  EXPECT_FALSE(whileRestricted);
  EXPECT_TRUE(nt.IsAdministrator());

  // Other families have no such check.
  EXPECT_TRUE(OsInfo(OsVersionRecord{1, 4, 10}).IsAdministrator());
  CloseHandle(impersonation);
  CloseHandle(restricted);
  CloseHandle(process);
}

}  // namespace
}  // namespace uninstall
