#pragma once
// Hand-built BER for the SNMP tests, independent of the encoder under test, and two
// datagrams taken from the wire.
#include <cstdint>
#include <string>
#include <vector>

namespace snmp_test {

using Bytes = std::vector<uint8_t>;

// Tag, length and content; lengthBytes 0 uses the shortest form, 1 to 4 the long form
// with that many length bytes (so non-minimal forms can be written too).
inline Bytes Tlv(uint8_t tag, const Bytes& content, int lengthBytes = 0) {
  Bytes out{tag};
  if (lengthBytes == 0 && content.size() < 0x80) {
    out.push_back(static_cast<uint8_t>(content.size()));
    lengthBytes = -1;
  } else if (lengthBytes == 0) {
    for (size_t rest = content.size(); rest != 0; rest >>= 8) ++lengthBytes;
  }
  if (lengthBytes > 0) {
    out.push_back(static_cast<uint8_t>(0x80 | lengthBytes));
    for (int i = lengthBytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(content.size() >> (8 * i)));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Object identifier contents of the three names the discovery asks for.
inline const Bytes kSysDescrName = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00};
inline const Bytes kSysObjectIdName = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};
inline const Bytes kIfPhysAddressName = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x06, 0x01};
// 1.3.6.1.4.1.54321.2.7310
inline const Bytes kModelObjectId = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x83, 0xA8, 0x31, 0x02, 0xB9, 0x0E};

inline Bytes VarBind(const Bytes& name, uint8_t valueTag, const Bytes& value) {
  return Tlv(0x30, Cat({Tlv(0x06, name), Tlv(valueTag, value)}));
}

// A whole SNMPv1 message with community "tamber" around the given bindings.
inline Bytes Message(uint8_t pduType, const Bytes& bindings, uint8_t version = 0) {
  const Bytes pdu = Cat({Tlv(0x02, {0x01}), Tlv(0x02, {0x00}), Tlv(0x02, {0x00}), Tlv(0x30, bindings)});
  return Tlv(0x30, Cat({Tlv(0x02, {version}), Tlv(0x04, Text("tamber")), Tlv(pduType, pdu)}));
}

// The discovery's GetRequest, byte by byte.
inline const Bytes kGoldenDiscoveryRequest = {
    0x30, 0x44,                                            // message, 68 bytes
    0x02, 0x01, 0x00,                                      //   version 1
    0x04, 0x06, 't', 'a', 'm', 'b', 'e', 'r',              //   community
    0xA0, 0x37,                                            //   GetRequest, 55 bytes
    0x02, 0x01, 0x01,                                      //     request id 1
    0x02, 0x01, 0x00,                                      //     error status
    0x02, 0x01, 0x00,                                      //     error index
    0x30, 0x2C,                                            //     bindings, 44 bytes
    0x30, 0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01,  //       sysDescr.0
    0x01, 0x01, 0x00, 0x05, 0x00,                          //         NULL
    0x30, 0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01,  //       sysObjectID.0
    0x01, 0x02, 0x00, 0x05, 0x00,                          //         NULL
    0x30, 0x0E, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x02, 0x01,  //       ifPhysAddress.1
    0x02, 0x02, 0x01, 0x06, 0x01, 0x05, 0x00,              //         NULL
};

// What a net-snmp 5.9 agent answered to the same request (its own request id), with
// sysDescr "tessaline test agent", the model's object identifier and the loopback
// interface's empty physical address.
inline const Bytes kNetSnmpReply = {
    0x30, 0x66, 0x02, 0x01, 0x00, 0x04, 0x06, 0x74, 0x61, 0x6D, 0x62, 0x65, 0x72, 0xA2, 0x59, 0x02,
    0x04, 0x54, 0x40, 0x78, 0x8F, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x4B, 0x30, 0x20, 0x06,
    0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x04, 0x14, 0x74, 0x65, 0x73, 0x73, 0x61,
    0x6C, 0x69, 0x6E, 0x65, 0x20, 0x74, 0x65, 0x73, 0x74, 0x20, 0x61, 0x67, 0x65, 0x6E, 0x74, 0x30,
    0x17, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00, 0x06, 0x0B, 0x2B, 0x06, 0x01,
    0x04, 0x01, 0x83, 0xA8, 0x31, 0x02, 0xB9, 0x0E, 0x30, 0x0E, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x02,
    0x01, 0x02, 0x02, 0x01, 0x06, 0x01, 0x04, 0x00,
};

}  // namespace snmp_test
