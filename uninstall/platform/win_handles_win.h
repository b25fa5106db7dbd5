#pragma once
// Owners for the handle kinds only the uninstaller uses: service manager and service
// handles, registry keys and file searches.
#include <windows.h>

#include "common/win/unique_handle.h"

namespace uninstall {

struct ServiceHandleTraits {
  using pointer = SC_HANDLE;
  static pointer invalid() { return nullptr; }
  static void close(pointer handle) { CloseServiceHandle(handle); }
};

struct RegistryKeyTraits {
  using pointer = HKEY;
  static pointer invalid() { return nullptr; }
  static void close(pointer handle) { RegCloseKey(handle); }
};

struct FindHandleTraits {
  using pointer = HANDLE;
  static pointer invalid() { return INVALID_HANDLE_VALUE; }
  static void close(pointer handle) { FindClose(handle); }
};

using UniqueServiceHandle = tanz::UniqueHandle<ServiceHandleTraits>;
using UniqueRegistryKey = tanz::UniqueHandle<RegistryKeyTraits>;
using UniqueFindHandle = tanz::UniqueHandle<FindHandleTraits>;

}  // namespace uninstall
