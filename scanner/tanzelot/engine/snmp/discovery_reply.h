#pragma once
// Turns one datagram received by the discovery into a device record.
#include "scanner/tanzelot/engine/snmp/byte_span.h"
#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzelot {

enum class DiscoveryReplyVerdict {
  kDevice,         // a GetResponse: the record is filled
  kUndecodable,    // not one well-formed SNMP message
  kNotAResponse,   // a well-formed message of another PDU type (a request, a report)
};

// Always writes the whole record: zero except the sender's address when the verdict is
// not kDevice. In a response, sysDescr.0 with an OCTET STRING value fills `sysDescr`,
// sysObjectID.0 with an OBJECT IDENTIFIER value fills `sysObjectId`, ifPhysAddress.1
// with an OCTET STRING value fills `mac` (a later binding of the same name wins); other
// names and value types are ignored. The error status of the response is not looked at:
// an agent that knows none of the names answers with the request's empty values.
DiscoveryReplyVerdict ParseDiscoveryReply(ByteSpan datagram, const Ipv4Bytes& sender, SnmpDeviceRecord* record);

}  // namespace tanzelot
