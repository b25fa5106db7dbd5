#include "fax/install/win/install_seams.h"

#include <cfgmgr32.h>

namespace faxinstall {

namespace {

bool LocateRootNode(DWORD* node) {
  DEVINST root = 0;
  if (CM_Locate_DevNode_ExA(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL, nullptr) != CR_SUCCESS) return false;
  *node = root;
  return true;
}

void ReenumerateBelow(DWORD node) { CM_Reenumerate_DevNode_Ex(node, 0, nullptr); }

ConfigManagerCalls g_configManager{LocateRootNode, ReenumerateBelow};
// Five attempts a second apart: a folder that an installer or a scanner holds for a
// moment gets its chance, a file in the folder's place costs the user four seconds.
// The ended USB wait gives its thread one poll and a printer open to finish; a thread
// still busy after that keeps the helper loaded itself, so returning is safe.
InstallTimings g_timings{1000, 5, 2000, 1000, 6000};
NativeSystemInfoQuery g_nativeSystemInfo = nullptr;
AddPortCall g_addPort = AddPortA;
OpenPrinterCall g_openPrinter = OpenPrinterA;

}  // namespace

const ConfigManagerCalls& CurrentConfigManager() { return g_configManager; }
const InstallTimings& CurrentTimings() { return g_timings; }
NativeSystemInfoQuery CurrentNativeSystemInfoQuery() { return g_nativeSystemInfo; }
AddPortCall CurrentAddPortCall() { return g_addPort; }
OpenPrinterCall CurrentOpenPrinterCall() { return g_openPrinter; }

void SetConfigManagerCalls(const ConfigManagerCalls& calls) { g_configManager = calls; }
void SetInstallTimings(const InstallTimings& timings) { g_timings = timings; }
void SetNativeSystemInfoQuery(NativeSystemInfoQuery query) { g_nativeSystemInfo = query; }
void SetAddPortCall(AddPortCall call) { g_addPort = call; }
void SetOpenPrinterCall(OpenPrinterCall call) { g_openPrinter = call; }

}  // namespace faxinstall
