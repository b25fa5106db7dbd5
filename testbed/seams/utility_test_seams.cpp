// Linked only into the test build of the set-up utility. Installs, before the program
// starts, the replacements that the test environment asks for:
//   TANZ_MSGBOX_LOG=<file>       every message box is appended to the file, not shown
//   TANZ_MSGBOX_ANSWER=<id>      the button the recorded boxes answer (default IDOK)
//   TANZ_TEST_SNMP_DEST=<a.b.c.d>:<port>  where the network search sends its request
//                                (a loopback responder). Unset, the search finds nothing
//                                and sends nothing: no test searches beyond the machine.
//   TANZ_TEST_SOCKETS_FAIL=1     Windows Sockets do not start
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"
#include "testbed/seams/seam_environment.h"
#include "testbed/seams/snmp_destination_seam.h"

namespace {

int RefuseToSearch(std::vector<tanzelot::SnmpDeviceRecord>* result, const char*) {
  if (result != nullptr) result->clear();
  return -1;
}

bool FailToStartSockets(tanz::SocketStartup&) { return false; }

struct InstallUtilitySeams {
  InstallUtilitySeams() {
    tanz_test::InstallMessageBoxRecorderFromEnvironment();
    if (tanz_test::EnvValue("TANZ_TEST_SOCKETS_FAIL") == "1") tanzzurovo::SetSocketStarterForTests(FailToStartSockets);
    tanzelot::SnmpDestination destination{};
    if (tanz_test::SnmpDestinationFromEnvironment(&destination)) {
      tanzelot::SetSnmpDiscoveryDestination(destination);
    } else {
      tanzzurovo::SetDiscoveryPassForTests(RefuseToSearch);
    }
  }
} g_installUtilitySeams;

}  // namespace
