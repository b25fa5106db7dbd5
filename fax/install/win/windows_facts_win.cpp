/*
 * Collects the version and processor architecture of the running Windows into one WindowsFacts
 * value. A failed version query does not stop the architecture from being read.
 */
#include "fax/install/win/windows_facts_win.h"

#include <windows.h>

#include "common/win/os_version_query.h"
#include "fax/install/win/install_seams.h"

namespace faxinstall {

namespace {

// A query supplied by CurrentNativeSystemInfoQuery takes precedence over the system. Otherwise the
// export is looked up by name, so the program does not import it and still loads where kernel32
// lacks it.
void NativeSystemInfo(SYSTEM_INFO* info) {
  if (NativeSystemInfoQuery query = CurrentNativeSystemInfoQuery()) {
    query(info);
    return;
  }
  using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto native = kernel ? reinterpret_cast<GetNativeSystemInfoFn>(
                             reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")))
                       : nullptr;
  if (native) {
    native(info);
  } else {
    GetSystemInfo(info);
  }
}

bool ReadVersion(WindowsFacts& facts) {
  OSVERSIONINFOEXA extended{};
  // The structure's size has to be set before the query, as it tells which layout is passed.
  extended.dwOSVersionInfoSize = sizeof extended;
  if (tanz::QueryOsVersion(&extended)) {
    facts.platformId = extended.dwPlatformId;
    facts.major = extended.dwMajorVersion;
    facts.minor = extended.dwMinorVersion;
    return true;
  }
  // The version fields stay untouched here; versionKnown becomes false.
  return false;
}

}  // namespace

WindowsFacts QueryWindowsFacts() {
  WindowsFacts facts;
  facts.versionKnown = ReadVersion(facts);
  SYSTEM_INFO info{};
  NativeSystemInfo(&info);
  facts.processorArchitecture = info.wProcessorArchitecture;
  return facts;
}

}  // namespace faxinstall
