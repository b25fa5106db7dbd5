// Linked only into the test build of the set-up utility. Installs, before the program
// starts, the replacements that the test environment asks for:
//   TANZ_MSGBOX_LOG=<file>       every message box is appended to the file, not shown
//   TANZ_MSGBOX_ANSWER=<id>      the button the recorded boxes answer (default IDOK)
//   TANZ_TEST_SNMP_DEST=<a.b.c.d>:<port>  where the network search sends its request
//                                (a loopback responder). Unset, the search finds nothing
//                                and sends nothing: no test searches beyond the machine.
#include <cstdio>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"
#include "testbed/seams/seam_environment.h"

namespace {

bool ParseDestination(const std::string& text, tanzelot::SnmpDestination* destination) {
  unsigned a = 0, b = 0, c = 0, d = 0, port = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u:%u%c", &a, &b, &c, &d, &port, &end) != 5) return false;
  if (a != 127 || b > 255 || c > 255 || d > 255 || port == 0 || port > 65535) return false;
  destination->address = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                          static_cast<uint8_t>(d)};
  destination->port = static_cast<uint16_t>(port);
  return true;
}

int RefuseToSearch(std::vector<tanzelot::SnmpDeviceRecord>* result, const char*) {
  if (result != nullptr) result->clear();
  return -1;
}

struct InstallUtilitySeams {
  InstallUtilitySeams() {
    tanz_test::InstallMessageBoxRecorderFromEnvironment();
    tanzelot::SnmpDestination destination{};
    if (ParseDestination(tanz_test::EnvValue("TANZ_TEST_SNMP_DEST"), &destination)) {
      tanzelot::SetSnmpDiscoveryDestination(destination);
    } else {
      tanzzurovo::SetDiscoveryPassForTests(RefuseToSearch);
    }
  }
} g_installUtilitySeams;

}  // namespace
