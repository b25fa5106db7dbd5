#pragma once
// SNMP messages of versions 1 and 2c (the same envelope): version, community and one
// PDU of the request/response form. Values of variable bindings stay raw, with their
// tag, for the caller to interpret.
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/byte_span.h"

namespace tanzelot {

constexpr int32_t kSnmpVersion1 = 0;
constexpr int32_t kSnmpVersion2c = 1;

// More bindings than any discovery reply carries; bounds what a hostile datagram makes
// the decoder allocate.
constexpr size_t kMaxSnmpVarBinds = 64;

struct SnmpVarBind {
  std::string name;  // dotted object identifier
  uint8_t valueTag = 0;
  std::vector<uint8_t> value;  // content bytes of the value
};

struct SnmpMessage {
  int32_t version = kSnmpVersion1;
  std::string community;
  uint8_t pduType = 0;
  int32_t requestId = 0;
  int32_t errorStatus = 0;
  int32_t errorIndex = 0;
  std::vector<SnmpVarBind> bindings;
};

// Reads one whole datagram. False when it is not exactly one well-formed message: the
// outer sequence must span the datagram, every element sit inside its container, the
// version be 1 or 2c, the PDU be of the request/response form (every PDU tag but the
// SNMPv1 trap), and the bindings number at most kMaxSnmpVarBinds. `message` is written
// only on success.
bool DecodeSnmpMessage(ByteSpan datagram, SnmpMessage* message);

// False when a binding's name is not a valid object identifier.
bool EncodeSnmpMessage(const SnmpMessage& message, std::vector<uint8_t>* datagram);

}  // namespace tanzelot
