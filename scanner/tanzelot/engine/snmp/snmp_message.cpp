/*
 * Translates between SNMP datagrams and SnmpMessage. Decoding goes from the outside in, with one
 * reader per container that must be used up exactly; encoding goes from the inside out, since each
 * container's length precedes its content. Both work on local values and hand over the result only
 * at the end, so a failure leaves the caller's output untouched.
 */
#include "scanner/tanzelot/engine/snmp/snmp_message.h"

#include <utility>

#include "scanner/tanzelot/engine/snmp/ber_reader.h"
#include "scanner/tanzelot/engine/snmp/ber_tags.h"
#include "scanner/tanzelot/engine/snmp/ber_writer.h"

namespace tanzelot {
namespace {

bool IsRequestResponsePdu(uint8_t tag) {
  // The tags run from 0xA0 to 0xA8, with 0xA4 left out because its body has other fields.
  return tag >= ber::kGetRequest && tag <= ber::kReport && tag != ber::kTrapV1;
}

bool ReadInteger(BerReader* reader, int32_t* value) {
  BerElement element;
  return reader->Next(ber::kInteger, &element) && DecodeBerInteger(element.content, value);
}

bool ReadVarBind(ByteSpan bytes, SnmpVarBind* binding) {
  BerReader reader(bytes);
  BerElement name;
  BerElement value;
  if (!reader.Next(ber::kObjectId, &name) || !DecodeBerOid(name.content, &binding->name)) return false;
  // The value may have any tag, but nothing may follow it inside the binding.
  if (!reader.Next(&value) || !reader.AtEnd()) return false;
  binding->valueTag = value.tag;
  binding->value.assign(value.content.data, value.content.data + value.content.size);
  return true;
}

bool ReadVarBindList(ByteSpan bytes, std::vector<SnmpVarBind>* bindings) {
  BerReader reader(bytes);
  while (!reader.AtEnd()) {
    // Checked before the next entry is read: 64 bindings pass, and a 65th fails the whole message
    // instead of being dropped.
    if (bindings->size() == kMaxSnmpVarBinds) return false;
    BerElement entry;
    SnmpVarBind binding;
    if (!reader.Next(ber::kSequence, &entry) || !ReadVarBind(entry.content, &binding)) return false;
    bindings->push_back(std::move(binding));
  }
  return true;
}

void AppendInteger(int32_t value, std::vector<uint8_t>* out) {
  AppendBerElement(ber::kInteger, EncodeBerIntegerContent(value), out);
}

}  // namespace

bool DecodeSnmpMessage(ByteSpan datagram, SnmpMessage* message) {
  BerReader outer(datagram);
  BerElement sequence;
  // Bytes after the outer sequence make the datagram invalid.
  if (!outer.Next(ber::kSequence, &sequence) || !outer.AtEnd()) return false;

  SnmpMessage decoded;
  BerReader body(sequence.content);
  BerElement community;
  BerElement pdu;
  if (!ReadInteger(&body, &decoded.version)) return false;
  if (decoded.version != kSnmpVersion1 && decoded.version != kSnmpVersion2c) return false;
  if (!body.Next(ber::kOctetString, &community)) return false;
  // The PDU tag selects the message type, so it is read with the form of Next that accepts a tag
  // unseen and is checked afterwards.
  if (!body.Next(&pdu) || !IsRequestResponsePdu(pdu.tag) || !body.AtEnd()) return false;
  decoded.community.assign(reinterpret_cast<const char*>(community.content.data), community.content.size);
  decoded.pduType = pdu.tag;

  BerReader fields(pdu.content);
  BerElement list;
  // These three integers come in fixed order; changing the order of the calls would swap their
  // meanings.
  if (!ReadInteger(&fields, &decoded.requestId) || !ReadInteger(&fields, &decoded.errorStatus) ||
      !ReadInteger(&fields, &decoded.errorIndex)) {
    return false;
  }
  if (!fields.Next(ber::kSequence, &list) || !fields.AtEnd()) return false;
  if (!ReadVarBindList(list.content, &decoded.bindings)) return false;

  *message = std::move(decoded);
  return true;
}

bool EncodeSnmpMessage(const SnmpMessage& message, std::vector<uint8_t>* datagram) {
  std::vector<uint8_t> list;
  for (const SnmpVarBind& binding : message.bindings) {
    std::vector<uint8_t> oid;
    if (!EncodeBerOidContent(binding.name, &oid)) return false;
    std::vector<uint8_t> entry;
    AppendBerElement(ber::kObjectId, oid, &entry);
    AppendBerElement(binding.valueTag, binding.value, &entry);
    // For 1.3.6.1.2.1.1.1.0 with a NULL value, the name takes 2 + 8 bytes and the value 2, so the
    // entry holds 12 bytes and adds 14 to the list.
    AppendBerElement(ber::kSequence, entry, &list);
  }

  std::vector<uint8_t> pdu;
  AppendInteger(message.requestId, &pdu);
  AppendInteger(message.errorStatus, &pdu);
  AppendInteger(message.errorIndex, &pdu);
  AppendBerElement(ber::kSequence, list, &pdu);

  std::vector<uint8_t> body;
  AppendInteger(message.version, &body);
  AppendBerElement(ber::kOctetString,
                   ByteSpan(reinterpret_cast<const uint8_t*>(message.community.data()), message.community.size()),
                   &body);
  // The PDU type is itself the tag of the element, written unchecked; the decoder accepts only the
  // request/response tags.
  AppendBerElement(message.pduType, pdu, &body);

  std::vector<uint8_t> out;
  AppendBerElement(ber::kSequence, body, &out);
  *datagram = std::move(out);
  return true;
}

}  // namespace tanzelot
