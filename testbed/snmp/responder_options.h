#pragma once
// Command line of the simulated SNMP agent program.
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"
#include "testbed/snmp/responder_script.h"

namespace snmp_testbed {

struct ResponderOptions {
  tanzelot::Ipv4Bytes listenAddress{};  // 127.0.0.x, or 127.255.255.255 to share broadcasts
  uint16_t port = 0;
  tanzelot::Ipv4Bytes replyAddress{};  // answers are sent from this address
  std::string logFile;                 // every datagram received, as a hex line
  std::string readyFile;               // created once the sockets are bound
  ResponderScript script;
};

// Parses
//   --listen A.B.C.D --port N --reply-from A.B.C.D --log FILE --ready FILE
//   [--community TEXT] [--descr TEXT] [--oid DOTTED] [--mac HEX | --no-mac]
//   [--replies none|KIND,KIND...] [--repeat N] [--interval MS]
// with KIND one of response, getrequest, garbage, oversized. Empty on success, else
// what is wrong.
std::string ParseResponderOptions(const std::vector<std::string>& args, ResponderOptions* options);

// The command line for these options, the inverse of the parser.
std::vector<std::string> ResponderArguments(const ResponderOptions& options);

}  // namespace snmp_testbed
