#pragma once
// A real net-snmp agent (snmpd) for cross-checks, started by a test program under Wine
// on a loopback address and an unprivileged port, with a configuration the test writes.
#include <cstdint>
#include <string>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"
#include "testbed/snmp/unix_program_win.h"

namespace snmp_testbed {

struct NetSnmpAgentConfig {
  tanzelot::Ipv4Bytes address;  // a loopback address
  uint16_t port;                // unprivileged
  std::string community;
  std::string sysDescr;
  std::string sysObjectId;
};

class NetSnmpAgent {
 public:
  // The Unix path of snmpd, or empty when it is not installed (or this is not Wine).
  static std::string FindSnmpd();

  // Writes the configuration, starts the agent and waits until it answers a GetRequest.
  // Empty on success, else what failed (with the end of the agent's output).
  std::string Start(const NetSnmpAgentConfig& config);

  // Ends the agent; empty when it is gone.
  std::string Stop() { return program_.Stop(); }

 private:
  bool WaitUntilAnswering(unsigned timeoutMs) const;

  NetSnmpAgentConfig config_{};
  UnixProgram program_;
};

}  // namespace snmp_testbed
