#pragma once
// What a simulated SNMP agent answers to one datagram. Portable, so the replies can be
// checked natively; the socket front end sends them.
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/byte_span.h"

namespace snmp_testbed {

struct SimulatedDevice {
  std::string community = "tamber";  // requests with another community are ignored, as agents do
  std::string sysDescr;
  std::string sysObjectId;  // dotted
  bool hasPhysAddress = true;
  std::vector<uint8_t> physAddress;
};

enum class ReplyKind {
  kResponse,    // GetResponse with the device's values for the requested names
  kGetRequest,  // the same bindings in a GetRequest PDU
  kGarbage,     // bytes that are no SNMP message
  kOversized,   // a well-formed GetResponse of more than 1024 bytes
};

struct ResponderScript {
  SimulatedDevice device;
  std::vector<ReplyKind> replies;  // sent in order for each request; empty: the device is silent
  int repeat = 1;                  // how often the whole list is sent
  uint32_t intervalMs = 0;         // pause after each datagram
};

// The datagrams for one received datagram, in sending order (the list repeated), or
// none when it is not a GetRequest of the device's community.
std::vector<std::vector<uint8_t>> RepliesToRequest(const ResponderScript& script, tanzelot::ByteSpan request);

}  // namespace snmp_testbed
