// Linked only into the test build of the data source. Installs, before the library's
// start-up runs, the replacements that the test environment asks for:
//   TANZ_MSGBOX_LOG=<file>      every message box is appended to the file, not shown
//   TANZ_MSGBOX_ANSWER=<id>     the button the recorded boxes answer (default IDOK)
//   TANZ_TEST_OSVERSION=fail    the Windows version cannot be read
//   TANZ_TEST_COMCTL=<majors>   comma-separated major versions of the loaded common controls
//   TANZ_TEST_THEME=active|classic  whether a visual style is active
//   TANZ_TEST_CANCEL_AT_PERCENT=<n>  the user cancels the page once its progress reaches n
//   TANZ_TEST_KEEPALIVE_MS=<ms>  the quiet period before a keep-alive query (default 10000)
//   TANZ_TEST_DEVICE_LIMIT_MS=<ms>  how long a network or USB transfer waits for a silent
//                               device before it gives up (default 60000)
//   TANZ_TEST_SNMP_DEST=<a.b.c.d>:<port>  where the search for a device's MAC address
//                               sends its request (a loopback responder)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/visual_style.h"
#include "scanner/tanzelot/engine/device/device_test_seams.h"
#include "scanner/tanzelot/engine/glue/progress_seam.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "scanner/tanzelot/engine/twain/keep_alive.h"
#include "scanner/tanzelot/engine/winshared/winshared_test_seams.h"
#include "scanner/tanzelot/ui/preview/reprocess_test_seams.h"
#include "testbed/seams/seam_environment.h"
#include "testbed/seams/snmp_destination_seam.h"
#include "testbed/seams/test_seams.h"

namespace {

using tanz_test::EnvValue;

int g_cancelAtPercent = -1;
bool CancelAtPercent(int percent) { return g_cancelAtPercent >= 0 && percent >= g_cancelAtPercent; }

bool FailingVersionQuery(OSVERSIONINFOEXA*) { return false; }
bool ThemeActive() { return true; }
bool ThemeClassic() { return false; }

std::vector<tanz::FileVersion> ComctlFromEnvironment() {
  std::vector<tanz::FileVersion> versions;
  const std::string list = EnvValue("TANZ_TEST_COMCTL");
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    tanz::FileVersion v{};
    v.major = static_cast<unsigned>(std::atoi(list.substr(start, end - start).c_str()));
    versions.push_back(v);
    start = end + 1;
  }
  return versions;
}

struct InstallSeams {
  InstallSeams() {
    tanz_test::InstallMessageBoxRecorderFromEnvironment();
    if (EnvValue("TANZ_TEST_OSVERSION") == "fail") tanz::SetOsVersionQuery(FailingVersionQuery);
    if (!EnvValue("TANZ_TEST_COMCTL").empty()) tanz::SetComctlVersionLister(ComctlFromEnvironment);
    const std::string theme = EnvValue("TANZ_TEST_THEME");
    if (theme == "active") tanzelot::SetVisualStyleQuery(ThemeActive);
    if (theme == "classic") tanzelot::SetVisualStyleQuery(ThemeClassic);
    const std::string cancelAt = EnvValue("TANZ_TEST_CANCEL_AT_PERCENT");
    if (!cancelAt.empty()) {
      g_cancelAtPercent = std::atoi(cancelAt.c_str());
      tanzelot::SetProgressCancelCheck(CancelAtPercent);
    }
    const std::string keepAlive = EnvValue("TANZ_TEST_KEEPALIVE_MS");
    if (!keepAlive.empty()) tanzelot::SetKeepAliveIdleMs(static_cast<uint32_t>(std::atoi(keepAlive.c_str())));
    const std::string deviceLimit = EnvValue("TANZ_TEST_DEVICE_LIMIT_MS");
    if (!deviceLimit.empty()) {
      tanzelot::DeviceTimings timings = tanzelot::CurrentDeviceTimings();
      timings.tcpLimitMs = std::atoi(deviceLimit.c_str());
      timings.usbWaitLimitMs = timings.tcpLimitMs;
      tanzelot::SetDeviceTimingsForTests(timings);
    }
    const std::string linePace = EnvValue("TANZ_TEST_REPROCESS_LINE_US");
    if (!linePace.empty()) tanzelot::SetReprocessLinePaceForTests(std::atoi(linePace.c_str()));
    tanzelot::SnmpDestination destination{};
    if (tanz_test::SnmpDestinationFromEnvironment(&destination)) tanzelot::SetSnmpDiscoveryDestination(destination);
  }
} g_installSeams;

}  // namespace

extern "C" __declspec(dllexport) int __cdecl TanzTest_GetAppState(TanzTestAppState* state) {
  if (state == nullptr) return 0;
  tanzelot::CTwainDSApp& app = tanzelot::TheApp();
  std::memset(state, 0, sizeof(*state));
  state->engineExists = app.engine() != nullptr;
  state->modelIndex = app.modelIndex();
  state->themedDrawing = app.themedDrawing();
  state->mainScale = app.mainDialogScale();
  state->versionScale = app.versionDialogScale();
  state->progressScale = app.progressDialogScale();
  std::strncpy(state->productName, app.productName().c_str(), sizeof(state->productName) - 1);
  return 1;
}

// Runs the library's shut-down while it stays loaded, so a test can call DS_Entry in the
// state that follows it.
extern "C" __declspec(dllexport) void __cdecl TanzTest_ExitInstance() { tanzelot::TheApp().ExitInstance(); }

extern "C" __declspec(dllexport) int __cdecl TanzTest_ThemeChanged(int active) {
  tanzelot::SetVisualStyleQuery(active != 0 ? ThemeActive : ThemeClassic);
  tanzelot::CTwainDSApp& app = tanzelot::TheApp();
  const bool reacted = app.RefreshThemedDrawing();
  return (reacted ? 1 : 0) | (app.themedDrawing() ? 2 : 0);
}

// Re-processing passes left before their last line (a request or a stop came first).
extern "C" __declspec(dllexport) int __cdecl TanzTest_ReprocessPassesLeft() {
  return tanzelot::ReprocessPassesLeftForTests();
}

// Keep-alive queries the open source's keep-alive thread has sent; -1 without an engine.
extern "C" __declspec(dllexport) int __cdecl TanzTest_KeepAliveQueries() {
  tanzelot::DeVuvez* engine = tanzelot::TheApp().engine();
  return engine ? static_cast<int>(engine->keepAlive.queriesSent()) : -1;
}
