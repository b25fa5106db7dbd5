/*
 * Hands out the pass set for tests or, while that pointer is null, the data source's own SNMP
 * discovery.
 */
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"

#include "scanner/tanzelot/engine/snmp/snmp_discovery.h"

namespace tanzzurovo {
namespace {
DiscoveryPass g_pass = nullptr;
}

DiscoveryPass CurrentDiscoveryPass() { return g_pass != nullptr ? g_pass : &tanzelot::DiscoverSnmpDevices; }

void SetDiscoveryPassForTests(DiscoveryPass pass) { g_pass = pass; }

}  // namespace tanzzurovo
