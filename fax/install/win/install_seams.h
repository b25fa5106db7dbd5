#pragma once
// What tests replace in the helper: the configuration manager (Wine's cannot locate the
// root node), the native system information, the folder retry, the helper program
// wait, the printer poll of the USB wait and the port wizard (Wine's fails for this
// monitor). Only the test build calls the setters; the shipped module drops them.
#include <windows.h>
#include <winspool.h>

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
  DWORD printerPollMs;      // pause between two tries to open the printer (USB wait)
  DWORD waitThreadJoinMs;   // how long the ended USB wait gives its thread to finish
};

// The system's add-port call (AddPortA): server, owner window, monitor name.
using AddPortCall = BOOL(WINAPI*)(LPSTR server, HWND owner, LPSTR monitor);
// The printer open of the USB wait (OpenPrinterA); tests make it slow to catch the wait
// thread inside it.
using OpenPrinterCall = BOOL(WINAPI*)(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults);

using NativeSystemInfoQuery = void (*)(SYSTEM_INFO* info);

const ConfigManagerCalls& CurrentConfigManager();
const InstallTimings& CurrentTimings();
// Null: the real query (GetNativeSystemInfo when Windows has it).
NativeSystemInfoQuery CurrentNativeSystemInfoQuery();
AddPortCall CurrentAddPortCall();
OpenPrinterCall CurrentOpenPrinterCall();

void SetConfigManagerCalls(const ConfigManagerCalls& calls);
void SetInstallTimings(const InstallTimings& timings);
void SetNativeSystemInfoQuery(NativeSystemInfoQuery query);
void SetAddPortCall(AddPortCall call);
void SetOpenPrinterCall(OpenPrinterCall call);

}  // namespace faxinstall
