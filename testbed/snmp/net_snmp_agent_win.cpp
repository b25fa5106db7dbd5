/*
 * Brings up an installed snmpd with a generated configuration and blocks until it responds.
 * Start() finds the binary, has program_ make a folder, writes snmpd.conf there, launches the
 * daemon and then polls it over UDP. The order matters: the folder must exist before the file is
 * written, and program_.Start() also starts Windows Sockets, which the probe socket needs.
 */
#include "testbed/snmp/net_snmp_agent_win.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/snmp/discovery_request.h"
#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"
#include "testbed/snmp/loopback_address_win.h"

namespace snmp_testbed {

std::string NetSnmpAgent::FindSnmpd() {
  for (const char* candidate : {"/usr/sbin/snmpd", "/usr/local/sbin/snmpd", "/usr/bin/snmpd"}) {
    if (UnixFileExists(candidate)) return candidate;
  }
  return std::string();
}

std::string NetSnmpAgent::Start(const NetSnmpAgentConfig& config) {
  // WaitUntilAnswering() takes the address and port from here.
  config_ = config;
  const std::string snmpd = FindSnmpd();
  if (snmpd.empty()) return "snmpd (net-snmp) is not installed; tools/install-packages.sh installs it";
  std::string problem = program_.PrepareFolder("tanz-snmpd");
  if (!problem.empty()) return problem;

  // The agent answers just this community, so it has to be the one BuildDiscoveryRequest() puts in
  // its message, or the wait below times out.
  const std::string conf = "agentaddress udp:" + DottedAddress(config.address) + ":" + std::to_string(config.port) +
                           "\n"
                           "rocommunity " + config.community + " 127.0.0.0/8\n"
                           "sysobjectid " + config.sysObjectId + "\n"
                           "sysdescr " + config.sysDescr + "\n";
  if (!program_.WriteText("snmpd.conf", conf)) return "cannot write snmpd.conf in " + program_.folder();

  const std::string d = program_.unixFolder();
  // -f stays in the foreground so the start script can end it; -C reads no other
  // configuration than ours.
  problem = program_.Start({snmpd, "-f", "-C", "-c", d + "snmpd.conf", "-Lf", d + "snmpd.log", "-p", d + "snmpd.pid",
                            "--persistentDir=" + d + "state"});
  if (!problem.empty()) return problem;
  if (!WaitUntilAnswering(15000)) {
    // Read now, since Stop() deletes both files. The size test keeps the subtraction from
    // wrapping: 2000 characters start at 500, 800 start at 0.
    const std::string log = program_.ReadText("snmpd.log") + program_.ReadText("program.out");
    return "snmpd did not answer on " + DottedAddress(config.address) + ":" + std::to_string(config.port) +
           " within 15 s; its output ends:\n" + log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
  }
  return std::string();
}

bool NetSnmpAgent::WaitUntilAnswering(unsigned timeoutMs) const {
  tanzelot::ScopedSocket probe(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!probe) return false;
  const sockaddr_in agent = SocketAddress(config_.address, config_.port);
  const std::vector<uint8_t> request = tanzelot::BuildDiscoveryRequest();

  const DWORD begin = GetTickCount();
  // The request is sent again each round, as one sent before the agent has bound its port is lost;
  // an agent that has ended stops the loop early. Full waits of 200 ms give about 75 rounds in 15
  // s.
  while (GetTickCount() - begin < timeoutMs && !program_.Ended()) {
    sendto(probe.get(), reinterpret_cast<const char*>(request.data()), static_cast<int>(request.size()), 0,
           reinterpret_cast<const sockaddr*>(&agent), sizeof(agent));
    // select() overwrites the set, so it is rebuilt each round.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(probe.get(), &readable);
    timeval wait{0, 200 * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) > 0) {
      char reply[1500];
      if (recv(probe.get(), reply, sizeof(reply), 0) > 0) return true;
    }
  }
  return false;
}

}  // namespace snmp_testbed
