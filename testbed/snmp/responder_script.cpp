/*
 * Works out, without any sockets, the datagrams a scripted device sends for one request.
 * RepliesToRequest() decodes and filters the request, then builds each scripted reply in turn:
 * Answer() fills the requested names with the device's values, Encode() makes the bytes, and
 * Garbage() bypasses both. No state is kept here between calls.
 */
#include "testbed/snmp/responder_script.h"

#include "scanner/tanzelot/engine/snmp/ber_tags.h"
#include "scanner/tanzelot/engine/snmp/ber_writer.h"
#include "scanner/tanzelot/engine/snmp/discovery_request.h"
#include "scanner/tanzelot/engine/snmp/snmp_message.h"

namespace snmp_testbed {
namespace {

using tanzelot::SnmpMessage;
using tanzelot::SnmpVarBind;
namespace ber = tanzelot::ber;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The agent's answer: known names get the device's values, an absent physical address
// drops its binding, unknown names keep their empty value.
SnmpMessage Answer(const SimulatedDevice& device, const SnmpMessage& request, uint8_t pduType,
                   const std::string& description) {
  // Starting from a copy keeps the fields not set below, such as the community, as they came in.
  SnmpMessage reply = request;
  reply.pduType = pduType;
  reply.errorStatus = 0;
  reply.errorIndex = 0;
  reply.bindings.clear();
  for (SnmpVarBind binding : request.bindings) {
    if (binding.name == tanzelot::kSysDescrOid) {
      binding.valueTag = ber::kOctetString;
      binding.value = Bytes(description);
    } else if (binding.name == tanzelot::kSysObjectIdOid) {
      binding.valueTag = ber::kObjectId;
      // A dotted id that cannot be encoded leaves an empty value rather than a partial one.
      if (!tanzelot::EncodeBerOidContent(device.sysObjectId, &binding.value)) binding.value.clear();
    } else if (binding.name == tanzelot::kIfPhysAddressOid) {
      if (!device.hasPhysAddress) continue;
      binding.valueTag = ber::kOctetString;
      binding.value = device.physAddress;
    }
    reply.bindings.push_back(binding);
  }
  return reply;
}

std::vector<uint8_t> Encode(const SnmpMessage& message) {
  std::vector<uint8_t> datagram;
  tanzelot::EncodeSnmpMessage(message, &datagram);
  return datagram;
}

std::vector<uint8_t> Garbage() {
  // A sequence header whose length runs past the datagram, then noise.
  std::vector<uint8_t> bytes = {0x30, 0x82, 0x7F, 0xFF, 0x02, 0x01, 0x00};
  // The seed is fixed, so each call gives the same bytes. The 7 bytes above and 57 more make 64,
  // far short of the 32767 (0x7FFF) the header promises.
  uint32_t state = 0x2545F491u;
  for (int i = 0; i < 57; ++i) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<uint8_t>(state >> 16));
  }
  return bytes;
}

std::vector<uint8_t> ReplyOfKind(ReplyKind kind, const SimulatedDevice& device, const SnmpMessage& request) {
  switch (kind) {
    case ReplyKind::kResponse:
      return Encode(Answer(device, request, ber::kGetResponse, device.sysDescr));
    case ReplyKind::kGetRequest:
      return Encode(Answer(device, request, ber::kGetRequest, device.sysDescr));
    case ReplyKind::kGarbage:
      return Garbage();
    // The 1200 padding characters travel in the sysDescr value, so they add nothing unless the
    // request asks for that name.
    case ReplyKind::kOversized:
      return Encode(Answer(device, request, ber::kGetResponse, device.sysDescr + std::string(1200, '#')));
  }
  return {};
}

}  // namespace

std::vector<std::vector<uint8_t>> RepliesToRequest(const ResponderScript& script, tanzelot::ByteSpan request) {
  SnmpMessage message;
  if (!tanzelot::DecodeSnmpMessage(request, &message)) return {};
  if (message.pduType != ber::kGetRequest || message.community != script.device.community) return {};
  std::vector<std::vector<uint8_t>> out;
  // The replies {response, garbage} with repeat 2 give response, garbage, response, garbage; a
  // repeat of 0 gives nothing.
  for (int round = 0; round < script.repeat; ++round) {
    for (ReplyKind kind : script.replies) out.push_back(ReplyOfKind(kind, script.device, message));
  }
  return out;
}

}  // namespace snmp_testbed
