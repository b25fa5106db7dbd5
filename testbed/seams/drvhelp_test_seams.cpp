// Linked only into the test build of the fax printer installation helper. Installs, when
// the library loads, the replacements the test environment asks for:
//   TANZ_TEST_CM_LOG=<file>       configuration manager calls are appended to the file
//                                 ("locate", "reenumerate <node>") instead of made
//   TANZ_TEST_CM_LOCATE=ok        the recorded locate succeeds (default: fails as Wine's)
//   TANZ_TEST_NATIVE_ARCH=<n>     the native processor architecture (0 x86, 9 AMD64)
//   TANZ_TEST_FOLDER_ATTEMPTS=<n> attempts to create a program folder level
//   TANZ_TEST_FOLDER_RETRY_MS=<ms> pause between those attempts
//   TANZ_TEST_HELPER_WAIT_MS=<ms> how long the 64-bit helper program is waited for
//   TANZ_TEST_PRINTER_POLL_MS=<ms> pause between the USB wait's tries to open the printer
//   TANZ_TEST_PRINTER_OPEN_DELAY_MS=<ms> each of those tries first sleeps that long
//   TANZ_TEST_WAIT_JOIN_MS=<ms>   how long the ended USB wait waits for its thread
//   TANZ_TEST_PORT_WIZARD=<kind>  the port wizard stand-in instead of the system's:
//                                 "adds" makes the port IP_127.0.0.41 (a subkey of the
//                                 monitor's Ports key) and succeeds, "cancelled" fails
//                                 with ERROR_CANCELLED, "no-new-key" succeeds without a port
//   TANZ_TEST_PORT_WIZARD_LOG=<file> each wizard call appended as "server|owner|monitor"
//                                 (owner as a hexadecimal window handle)
//   TANZ_TEST_FAIL_ALLOCATION=<n> once the library has loaded, its n-th memory
//                                 allocation and every later one throw std::bad_alloc
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "fax/install/win/install_seams.h"
#include "fax/install/win/tcpip_ports_win.h"
#include "testbed/seams/seam_environment.h"

namespace {

using tanz_test::EnvValue;

void AppendLine(const std::string& line, const char* logVariable = "TANZ_TEST_CM_LOG") {
  if (FILE* f = std::fopen(EnvValue(logVariable).c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

bool RecordedLocate(DWORD* node) {
  AppendLine("locate");
  if (EnvValue("TANZ_TEST_CM_LOCATE") != "ok") return false;
  *node = 0x51;
  return true;
}

void RecordedReenumerate(DWORD node) { AppendLine("reenumerate " + std::to_string(node)); }

WORD g_nativeArchitecture = 0;
void SeamNativeSystemInfo(SYSTEM_INFO* info) {
  GetSystemInfo(info);
  info->wProcessorArchitecture = g_nativeArchitecture;
}

std::string g_portWizardKind;

BOOL WINAPI PortWizardStandIn(LPSTR server, HWND owner, LPSTR monitor) {
  char ownerText[32];
  std::snprintf(ownerText, sizeof ownerText, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(owner)));
  AppendLine(std::string(server ? server : "(null)") + "|" + ownerText + "|" + (monitor ? monitor : "(null)"),
             "TANZ_TEST_PORT_WIZARD_LOG");
  if (g_portWizardKind == "cancelled") {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  if (g_portWizardKind == "adds") {
    const std::string path = std::string(faxinstall::kTcpIpPortsKey) + "\\IP_127.0.0.41";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return FALSE;
    }
    RegCloseKey(key);
  }
  return TRUE;
}

DWORD g_printerOpenDelayMs = 0;

BOOL WINAPI SlowOpenPrinter(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults) {
  Sleep(g_printerOpenDelayMs);
  return OpenPrinterA(name, printer, defaults);
}

struct InstallSeams {
  InstallSeams() {
    if (!EnvValue("TANZ_TEST_CM_LOG").empty()) {
      faxinstall::SetConfigManagerCalls({RecordedLocate, RecordedReenumerate});
    }
    const std::string arch = EnvValue("TANZ_TEST_NATIVE_ARCH");
    if (!arch.empty()) {
      g_nativeArchitecture = static_cast<WORD>(std::atoi(arch.c_str()));
      faxinstall::SetNativeSystemInfoQuery(SeamNativeSystemInfo);
    }
    g_portWizardKind = EnvValue("TANZ_TEST_PORT_WIZARD");
    if (!g_portWizardKind.empty()) faxinstall::SetAddPortCall(PortWizardStandIn);
    faxinstall::InstallTimings timings = faxinstall::CurrentTimings();
    const std::string attempts = EnvValue("TANZ_TEST_FOLDER_ATTEMPTS");
    const std::string retryMs = EnvValue("TANZ_TEST_FOLDER_RETRY_MS");
    const std::string waitMs = EnvValue("TANZ_TEST_HELPER_WAIT_MS");
    if (!attempts.empty()) timings.folderAttempts = std::atoi(attempts.c_str());
    if (!retryMs.empty()) timings.folderRetryMs = static_cast<DWORD>(std::atoi(retryMs.c_str()));
    if (!waitMs.empty()) timings.helperWaitMs = static_cast<DWORD>(std::atoi(waitMs.c_str()));
    const std::string pollMs = EnvValue("TANZ_TEST_PRINTER_POLL_MS");
    if (!pollMs.empty()) timings.printerPollMs = static_cast<DWORD>(std::atoi(pollMs.c_str()));
    const std::string joinMs = EnvValue("TANZ_TEST_WAIT_JOIN_MS");
    if (!joinMs.empty()) timings.waitThreadJoinMs = static_cast<DWORD>(std::atoi(joinMs.c_str()));
    const std::string openDelayMs = EnvValue("TANZ_TEST_PRINTER_OPEN_DELAY_MS");
    if (!openDelayMs.empty()) {
      g_printerOpenDelayMs = static_cast<DWORD>(std::atoi(openDelayMs.c_str()));
      faxinstall::SetOpenPrinterCall(SlowOpenPrinter);
    }
    faxinstall::SetInstallTimings(timings);
  }
};

const InstallSeams g_installSeams;

// Allocations are counted only from the end of the library's start-up (DllMain runs
// after every static object of the library was made), so the count starts at the
// installer's call.
long long g_failAllocationFrom = 0;
std::atomic<bool> g_countAllocations{false};
std::atomic<long long> g_allocations{0};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_failAllocationFrom = std::atoll(EnvValue("TANZ_TEST_FAIL_ALLOCATION").c_str());
    g_countAllocations = g_failAllocationFrom > 0;
  }
  return TRUE;
}

void* operator new(std::size_t size) {
  if (g_countAllocations && ++g_allocations >= g_failAllocationFrom) throw std::bad_alloc();
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
