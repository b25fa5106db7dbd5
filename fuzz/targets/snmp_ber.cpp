// Feeds arbitrary datagrams to the BER reader, the SNMP message decoder and the
// discovery's reply parser, and checks what must hold for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/ber_reader.h"
#include "scanner/tanzelot/engine/snmp/ber_tags.h"
#include "scanner/tanzelot/engine/snmp/ber_writer.h"
#include "scanner/tanzelot/engine/snmp/discovery_reply.h"
#include "scanner/tanzelot/engine/snmp/snmp_message.h"

// Unlike assert, this stays active under NDEBUG, and the abort is what the fuzzer records as a
// failure. The do/while makes it a single statement, so it can follow an unbraced if or for.
#define CHECK(condition)                                                        \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                             \
    }                                                                           \
  } while (false)

namespace {

using tanzelot::BerElement;
using tanzelot::BerReader;
using tanzelot::ByteSpan;

// Compares offsets instead of end pointers. The first two tests keep both subtractions from going
// negative: in 10 outer bytes, 4 inner bytes may start at offset 6 (6 <= 6) but not at 7.
bool Inside(ByteSpan inner, ByteSpan outer) {
  return inner.data >= outer.data && inner.size <= outer.size &&
         static_cast<size_t>(inner.data - outer.data) <= outer.size - inner.size;
}

// Walks nested constructed elements with an explicit, bounded stack: every element's
// content must lie inside its container.
void WalkNested(ByteSpan bytes) {
  // Elements at the depth limit are still checked against their container but not opened. Together
  // with the cap of 10000 elements this bounds memory and time for hostile nesting.
  constexpr size_t kMaxDepth = 16;
  struct Level {
    BerReader reader;
    ByteSpan span;
  };
  // Each level keeps its own reader, so after a child is popped the parent resumes behind that
  // child. A false from Next ends just the current level.
  std::vector<Level> stack;
  stack.push_back({BerReader(bytes), bytes});
  size_t elements = 0;
  while (!stack.empty() && elements < 10000) {
    BerElement element;
    if (!stack.back().reader.Next(&element)) {
      stack.pop_back();
      continue;
    }
    ++elements;
    CHECK(Inside(element.content, stack.back().span));
    // 0x20 is the BER constructed bit: a SEQUENCE, 0x30, has it and is opened; an INTEGER, 0x02,
    // does not.
    if ((element.tag & 0x20) != 0 && stack.size() < kMaxDepth) stack.push_back({BerReader(element.content), element.content});
  }
}

// Takes the whole input as bare content octets, without tag or length, so the decoders are reached
// without a valid header.
void CheckPrimitives(ByteSpan bytes) {
  std::string dotted;
  if (tanzelot::DecodeBerOid(bytes, &dotted)) {
    // Padded sub-identifiers are refused, so the encoding is unique: it must come back.
    std::vector<uint8_t> again;
    CHECK(tanzelot::EncodeBerOidContent(dotted, &again));
    CHECK(again.size() == bytes.size && std::memcmp(again.data(), bytes.data, bytes.size) == 0);
  }
  int32_t value = 0;
  if (tanzelot::DecodeBerInteger(bytes, &value)) {
    int32_t back = 0;
    const std::vector<uint8_t> encoded = tanzelot::EncodeBerIntegerContent(value);
    // The length may shrink, so a padded integer is tolerated here: 00 05, if accepted, would come
    // back as 05. The value itself must survive.
    CHECK(encoded.size() <= bytes.size);
    CHECK(tanzelot::DecodeBerInteger(ByteSpan(encoded), &back) && back == value);
  }
}

void CheckRecord(const tanzelot::SnmpDeviceRecord& record) {
  CHECK(record.reserved == 0);
  auto zeroFilled = [](const char* field, size_t width) {
    // strnlen stops at the field's width, so a missing terminator fails the next check instead of
    // reading on. The text comparisons further down rely on that terminator.
    const size_t length = strnlen(field, width);
    CHECK(length < width);
    for (size_t i = length; i < width; ++i) CHECK(field[i] == 0);
  };
  zeroFilled(record.sysDescr, sizeof(record.sysDescr));
  zeroFilled(record.sysObjectId, sizeof(record.sysObjectId));
  zeroFilled(record.ip, sizeof(record.ip));
  zeroFilled(record.mac, sizeof(record.mac));
  CHECK(std::strcmp(record.ip, "10.200.0.255") == 0);
  // An empty mac passes, as it must for replies that are not from a device.
  for (const char* c = record.mac; *c; ++c) CHECK((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'F') || *c == ':');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan bytes(data, size);
  WalkNested(bytes);
  CheckPrimitives(bytes);

  tanzelot::SnmpMessage message;
  const bool decoded = tanzelot::DecodeSnmpMessage(bytes, &message);
  if (decoded) {
    CHECK(message.version == 0 || message.version == 1);
    // 0xA4 is the SNMPv1 trap, whose PDU has no request id or error fields and so does not fit
    // this message layout.
    CHECK(message.pduType >= 0xA0 && message.pduType <= 0xA8 && message.pduType != 0xA4);
    CHECK(message.bindings.size() <= tanzelot::kMaxSnmpVarBinds);
    // What was read writes back and reads again the same.
    std::vector<uint8_t> encoded;
    // Fields are compared, not bytes, because BER allows several encodings of the same length.
    CHECK(tanzelot::EncodeSnmpMessage(message, &encoded));
    tanzelot::SnmpMessage again;
    CHECK(tanzelot::DecodeSnmpMessage(ByteSpan(encoded), &again));
    CHECK(again.version == message.version && again.community == message.community);
    CHECK(again.pduType == message.pduType && again.requestId == message.requestId);
    CHECK(again.errorStatus == message.errorStatus && again.errorIndex == message.errorIndex);
    // The counts must match before the loop may index both lists.
    CHECK(again.bindings.size() == message.bindings.size());
    for (size_t i = 0; i < again.bindings.size(); ++i) {
      CHECK(again.bindings[i].name == message.bindings[i].name);
      CHECK(again.bindings[i].valueTag == message.bindings[i].valueTag);
      CHECK(again.bindings[i].value == message.bindings[i].value);
    }
  }

  tanzelot::SnmpDeviceRecord record;
  // The poison shows up in CheckRecord if the parser leaves any checked byte unwritten, also when
  // it rejects the reply.
  std::memset(&record, 0x5A, sizeof(record));
  const tanzelot::DiscoveryReplyVerdict verdict = tanzelot::ParseDiscoveryReply(bytes, {10, 200, 0, 255}, &record);
  CheckRecord(record);
  if (!decoded) {
    CHECK(verdict == tanzelot::DiscoveryReplyVerdict::kUndecodable);
  } else {
    // Comparing the two results checks both directions: each decoded GetResponse is a device, and
    // no other PDU type is.
    CHECK((verdict == tanzelot::DiscoveryReplyVerdict::kDevice) == (message.pduType == tanzelot::ber::kGetResponse));
  }
  // Other verdicts must leave these texts empty; ip is filled all the same, as CheckRecord
  // demands.
  if (verdict != tanzelot::DiscoveryReplyVerdict::kDevice) {
    CHECK(record.sysDescr[0] == 0 && record.sysObjectId[0] == 0 && record.mac[0] == 0);
  }
  return 0;
}
