/*
 * Fills a message with the three names the reply parser looks for and hands it to the encoder,
 * which returns the finished datagram bytes.
 */
#include "scanner/tanzelot/engine/snmp/discovery_request.h"

#include "scanner/tanzelot/engine/snmp/ber_tags.h"
#include "scanner/tanzelot/engine/snmp/snmp_message.h"

namespace tanzelot {

std::vector<uint8_t> BuildDiscoveryRequest() {
  SnmpMessage request;
  request.version = kSnmpVersion1;
  request.community = kSnmpReadCommunity;
  request.pduType = ber::kGetRequest;
  request.requestId = kDiscoveryRequestId;
  for (const char* name : {kSysDescrOid, kSysObjectIdOid, kIfPhysAddressOid}) {
    SnmpVarBind binding;
    binding.name = name;
    // The value bytes stay empty, so each value is encoded as 0x05 0x00.
    binding.valueTag = ber::kNull;
    request.bindings.push_back(binding);
  }
  std::vector<uint8_t> datagram;
  EncodeSnmpMessage(request, &datagram);  // constant names: cannot fail
  return datagram;
}

}  // namespace tanzelot
