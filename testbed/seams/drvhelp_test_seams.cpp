// Linked only into the test build of the fax printer installation helper. Installs, when
// the library loads, the replacements the test environment asks for:
//   TANZ_TEST_CM_LOG=<file>       configuration manager calls are appended to the file
//                                 ("locate", "reenumerate <node>") instead of made
//   TANZ_TEST_CM_LOCATE=ok        the recorded locate succeeds (default: fails as Wine's)
//   TANZ_TEST_NATIVE_ARCH=<n>     the native processor architecture (0 x86, 9 AMD64)
//   TANZ_TEST_FOLDER_ATTEMPTS=<n> attempts to create a program folder level
//   TANZ_TEST_FOLDER_RETRY_MS=<ms> pause between those attempts
//   TANZ_TEST_HELPER_WAIT_MS=<ms> how long the 64-bit helper program is waited for
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fax/install/win/install_seams.h"
#include "testbed/seams/seam_environment.h"

namespace {

using tanz_test::EnvValue;

void AppendLine(const std::string& line) {
  if (FILE* f = std::fopen(EnvValue("TANZ_TEST_CM_LOG").c_str(), "ab")) {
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
    faxinstall::InstallTimings timings = faxinstall::CurrentTimings();
    const std::string attempts = EnvValue("TANZ_TEST_FOLDER_ATTEMPTS");
    const std::string retryMs = EnvValue("TANZ_TEST_FOLDER_RETRY_MS");
    const std::string waitMs = EnvValue("TANZ_TEST_HELPER_WAIT_MS");
    if (!attempts.empty()) timings.folderAttempts = std::atoi(attempts.c_str());
    if (!retryMs.empty()) timings.folderRetryMs = static_cast<DWORD>(std::atoi(retryMs.c_str()));
    if (!waitMs.empty()) timings.helperWaitMs = static_cast<DWORD>(std::atoi(waitMs.c_str()));
    faxinstall::SetInstallTimings(timings);
  }
};

const InstallSeams g_installSeams;

}  // namespace
