/*
 * Decodes a datagram and copies the values the discovery asked for into a fixed-width device
 * record. The names are compared with the same constants that build the request, so both sides
 * have to change together.
 */
#include "scanner/tanzelot/engine/snmp/discovery_reply.h"

#include <string>

#include "scanner/tanzelot/engine/snmp/ber_reader.h"
#include "scanner/tanzelot/engine/snmp/ber_tags.h"
#include "scanner/tanzelot/engine/snmp/discovery_request.h"
#include "scanner/tanzelot/engine/snmp/snmp_message.h"

namespace tanzelot {
namespace {

ByteSpan TextSpan(const std::string& text) {
  return ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Name and value tag must both match; a binding that carries another type, such as NULL, leaves
// its field empty or as an earlier binding set it.
void ApplyBinding(const SnmpVarBind& binding, SnmpDeviceRecord* record) {
  if (binding.name == kSysDescrOid && binding.valueTag == ber::kOctetString) {
    SetRecordText(record->sysDescr, binding.value);
  } else if (binding.name == kSysObjectIdOid && binding.valueTag == ber::kObjectId) {
    std::string dotted;
    // An identifier that does not decode leaves the field as it was.
    if (DecodeBerOid(binding.value, &dotted)) SetRecordText(record->sysObjectId, TextSpan(dotted));
  } else if (binding.name == kIfPhysAddressOid && binding.valueTag == ber::kOctetString) {
    SetRecordMac(record, binding.value);
  }
}

}  // namespace

DiscoveryReplyVerdict ParseDiscoveryReply(ByteSpan datagram, const Ipv4Bytes& sender, SnmpDeviceRecord* record) {
  *record = EmptySnmpDeviceRecord();
  // Set before decoding, so the sender's address is present whatever the verdict.
  SetRecordIp(record, sender);

  SnmpMessage message;
  if (!DecodeSnmpMessage(datagram, &message)) return DiscoveryReplyVerdict::kUndecodable;
  // A device that hears a request may be another manager's target; requests decode well but
  // describe no device.
  if (message.pduType != ber::kGetResponse) return DiscoveryReplyVerdict::kNotAResponse;
  for (const SnmpVarBind& binding : message.bindings) ApplyBinding(binding, record);
  return DiscoveryReplyVerdict::kDevice;
}

}  // namespace tanzelot
