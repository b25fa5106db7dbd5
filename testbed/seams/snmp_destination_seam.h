#pragma once
// What both test builds share for the network search: where TANZ_TEST_SNMP_DEST sends it.
#include "scanner/tanzelot/engine/snmp/snmp_destination.h"

namespace tanz_test {

// TANZ_TEST_SNMP_DEST=<a.b.c.d>:<port>, a loopback address and a port other than 0.
// false (destination untouched) when the variable is unset or names anything else.
bool SnmpDestinationFromEnvironment(tanzelot::SnmpDestination* destination);

}  // namespace tanz_test
