#pragma once
// What tests replace in the helper: the configuration manager (Wine's cannot locate the
// root node), the native system information, the folder retry and the helper program
// wait. Only the test build calls the setters; the shipped module drops them.
#include <windows.h>

namespace faxinstall {

struct ConfigManagerCalls {
  // Locates the root device node; true on success with *node set.
  bool (*locateRoot)(DWORD* node);
  // Re-enumerates the devices below the node.
  void (*reenumerate)(DWORD node);
};

struct InstallTimings {
  DWORD folderRetryMs;      // pause before another attempt to create a folder level
  int folderAttempts;       // attempts per level before the helper gives up
  DWORD helperWaitMs;       // how long the 64-bit helper program is waited for
};

using NativeSystemInfoQuery = void (*)(SYSTEM_INFO* info);

const ConfigManagerCalls& CurrentConfigManager();
const InstallTimings& CurrentTimings();
// Null: the real query (GetNativeSystemInfo when Windows has it).
NativeSystemInfoQuery CurrentNativeSystemInfoQuery();

void SetConfigManagerCalls(const ConfigManagerCalls& calls);
void SetInstallTimings(const InstallTimings& timings);
void SetNativeSystemInfoQuery(NativeSystemInfoQuery query);

}  // namespace faxinstall
