/*
 * Turns an environment setting into a loopback destination, writing to the caller's struct only
 * once the whole text has parsed and the ranges hold.
 */
#include "testbed/seams/snmp_destination_seam.h"

#include <cstdio>
#include <string>

#include "testbed/seams/seam_environment.h"

namespace tanz_test {

bool SnmpDestinationFromEnvironment(tanzelot::SnmpDestination* destination) {
  const std::string text = EnvValue("TANZ_TEST_SNMP_DEST");
  unsigned a = 0, b = 0, c = 0, d = 0, port = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u:%u%c", &a, &b, &c, &d, &port, &end) != 5) return false;
  // Loopback only: no test searches beyond the machine.
  if (a != 127 || b > 255 || c > 255 || d > 255 || port == 0 || port > 65535) return false;
  destination->address = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                          static_cast<uint8_t>(d)};
  destination->port = static_cast<uint16_t>(port);
  return true;
}

}  // namespace tanz_test
