/*
 * Feeds hand-built and sample SNMP datagrams to ParseDiscoveryReply and checks both the verdict
 * and the device record it fills. Each record starts out filled with a junk pattern, so a byte the
 * parser leaves unwritten shows up when ExpectZeroFilled walks the text fields. The tests then
 * compare the description, object identifier, IP and MAC texts. Datagrams that are not responses,
 * or do not decode, must still leave a record with clean, empty texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scanner/tanzelot/engine/snmp/discovery_reply.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_test::Bytes;
using snmp_test::Cat;
using snmp_test::Message;
using snmp_test::Text;
using snmp_test::Tlv;
using snmp_test::VarBind;
using tanzelot::ByteSpan;
using tanzelot::DiscoveryReplyVerdict;
using tanzelot::SnmpDeviceRecord;

const tanzelot::Ipv4Bytes kSender = {192, 168, 1, 250};

// Fills the record with a non-zero pattern before parsing. With a zeroed record, a parser that
// skipped a field or its tail would still pass the zero checks.
SnmpDeviceRecord Poisoned() {
  SnmpDeviceRecord record;
  std::memset(&record, 0xA5, sizeof(record));
  return record;
}

// The record must be wholly written: every byte behind each text zero.
void ExpectZeroFilled(const SnmpDeviceRecord& r) {
  EXPECT_EQ(r.reserved, 0);
  // The width is passed separately because the array decays to a pointer inside the lambda. A
  // failed ASSERT leaves only the lambda, so the remaining fields are still checked.
  auto check = [](const char* field, size_t width) {
    // strnlen returns width when there is no terminator, so the ASSERT_LT below also proves that
    // the text is terminated inside its field.
    const size_t length = strnlen(field, width);
    ASSERT_LT(length, width);
    for (size_t i = length; i < width; ++i) ASSERT_EQ(field[i], 0) << i;
  };
  check(r.sysDescr, sizeof(r.sysDescr));
  check(r.sysObjectId, sizeof(r.sysObjectId));
  check(r.ip, sizeof(r.ip));
  check(r.mac, sizeof(r.mac));
}

TEST(DiscoveryReply, NetSnmpAgentReply) {
  SnmpDeviceRecord record = Poisoned();
  ASSERT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(snmp_test::kNetSnmpReply), {127, 0, 0, 5}, &record),
            DiscoveryReplyVerdict::kDevice);
  ExpectZeroFilled(record);
  EXPECT_STREQ(record.sysDescr, "tessaline test agent");
  EXPECT_STREQ(record.sysObjectId, "1.3.6.1.4.1.54321.2.7310");
  EXPECT_STREQ(record.ip, "127.0.0.5");
  EXPECT_STREQ(record.mac, "");  // the loopback interface has no physical address
}

TEST(DiscoveryReply, BindingsFillTheirFields) {
  const Bytes descr = VarBind(snmp_test::kSysDescrName, 0x04, Text("NORVEL 7310"));
  const Bytes oid = VarBind(snmp_test::kSysObjectIdName, 0x06, snmp_test::kModelObjectId);
  const Bytes mac = VarBind(snmp_test::kIfPhysAddressName, 0x04, {0x00, 0x80, 0x92, 0xAB, 0xCD, 0xEF});
  // 1.3.6.1.4.1 followed by 40 arcs of 1000: far longer than the field.
  Bytes longOid = {0x2B, 0x06, 0x01, 0x04, 0x01};
  // 0x87 0x68 is one arc in base 128: the high bit of 0x87 says another byte follows, so the value
  // is 7 * 128 + 104 = 1000.
  for (int i = 0; i < 40; ++i) longOid = Cat({longOid, {0x87, 0x68}});
  // The full text would be 11 + 40 * 5 = 211 characters. Cut to 63 it holds ten whole ".1000" arcs
  // and then ".1", so the cut falls inside an arc and is not moved back to a dot.
  const std::string longOidText = [] {
    std::string t = "1.3.6.1.4.1";
    for (int i = 0; i < 40; ++i) t += ".1000";
    return t.substr(0, 63);
  }();

  // A field is filled only when the binding's name matches whole and its value has the expected
  // type: 0x04 for the description and MAC, 0x06 for the identifier. A value that does not fit
  // leaves its own field empty and does not change the verdict, which is kDevice for each row. In
  // the row that does not decode, 0x86 announces a further byte that never comes.
  struct Case {
    const char* name;
    Bytes bindings;
    const char* sysDescr;
    std::string sysObjectId;
    const char* mac;
  } const kCases[] = {
      {"all three", Cat({descr, oid, mac}), "NORVEL 7310", "1.3.6.1.4.1.54321.2.7310", "00:80:92:AB:CD:EF"},
      {"any order", Cat({mac, oid, descr}), "NORVEL 7310", "1.3.6.1.4.1.54321.2.7310", "00:80:92:AB:CD:EF"},
      {"no physical address", Cat({descr, oid}), "NORVEL 7310", "1.3.6.1.4.1.54321.2.7310", ""},
      {"empty physical address", Cat({descr, oid, VarBind(snmp_test::kIfPhysAddressName, 0x04, {})}),
       "NORVEL 7310", "1.3.6.1.4.1.54321.2.7310", ""},
      {"no bindings", {}, "", "", ""},
      {"later binding wins", Cat({descr, VarBind(snmp_test::kSysDescrName, 0x04, Text("second"))}), "second", "", ""},
      {"long identifier is cut", VarBind(snmp_test::kSysObjectIdName, 0x06, longOid), "", longOidText, ""},
      // values of other types are ignored
      {"description as integer", VarBind(snmp_test::kSysDescrName, 0x02, {0x05}), "", "", ""},
      {"description as NULL (agent knew no name)", VarBind(snmp_test::kSysDescrName, 0x05, {}), "", "", ""},
      {"identifier as string", VarBind(snmp_test::kSysObjectIdName, 0x04, Text("1.3.6")), "", "", ""},
      {"identifier that does not decode", VarBind(snmp_test::kSysObjectIdName, 0x06, {0x2B, 0x86}), "", "", ""},
      {"address as NULL", VarBind(snmp_test::kIfPhysAddressName, 0x05, {}), "", "", ""},
      // names are compared whole
      {"name one arc short", VarBind({0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01}, 0x04, Text("x")), "", "", ""},
      {"name one arc long", VarBind(Cat({snmp_test::kSysDescrName, {0x00}}), 0x04, Text("x")), "", "", ""},
      {"second interface", VarBind({0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x06, 0x02}, 0x04, {0x01}),
       "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SnmpDeviceRecord record = Poisoned();
    // ASSERT here stops the whole test at the first row with a wrong verdict, as the field checks
    // below would then mean little.
    ASSERT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(Message(0xA2, c.bindings)), kSender, &record),
              DiscoveryReplyVerdict::kDevice);
    ExpectZeroFilled(record);
    EXPECT_STREQ(record.sysDescr, c.sysDescr);
    EXPECT_EQ(std::string(record.sysObjectId), c.sysObjectId);
    EXPECT_STREQ(record.ip, "192.168.1.250");
    EXPECT_STREQ(record.mac, c.mac);
  }
}

TEST(DiscoveryReply, OnlyGetResponsesGiveDevices) {
  const Bytes bindings = VarBind(snmp_test::kSysObjectIdName, 0x06, snmp_test::kModelObjectId);
  // kNotAResponse is for messages that decode but carry another PDU type; kUndecodable is for
  // bytes that are no acceptable message. The SNMPv1 trap falls in the second group because the
  // decoder refuses tag 0xA4 itself. The truncated row drops just the last byte of a reply that is
  // otherwise accepted.
  struct Case {
    const char* name;
    Bytes datagram;
    DiscoveryReplyVerdict verdict;
  } const kCases[] = {
      {"GetRequest (our own request echoed)", snmp_test::kGoldenDiscoveryRequest, DiscoveryReplyVerdict::kNotAResponse},
      {"GetRequest with values", Message(0xA0, bindings), DiscoveryReplyVerdict::kNotAResponse},
      {"GetNextRequest", Message(0xA1, bindings), DiscoveryReplyVerdict::kNotAResponse},
      {"SetRequest", Message(0xA3, bindings), DiscoveryReplyVerdict::kNotAResponse},
      {"SNMPv2 trap", Message(0xA7, bindings), DiscoveryReplyVerdict::kNotAResponse},
      {"Report", Message(0xA8, bindings), DiscoveryReplyVerdict::kNotAResponse},
      {"SNMPv1 trap", Message(0xA4, bindings), DiscoveryReplyVerdict::kUndecodable},
      {"text", Text("hello scanner"), DiscoveryReplyVerdict::kUndecodable},
      {"empty datagram", {}, DiscoveryReplyVerdict::kUndecodable},
      {"truncated response", Bytes(snmp_test::kNetSnmpReply.begin(), snmp_test::kNetSnmpReply.end() - 1),
       DiscoveryReplyVerdict::kUndecodable},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SnmpDeviceRecord record = Poisoned();
    EXPECT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(c.datagram), kSender, &record), c.verdict);
    // Refused datagrams must overwrite the junk pattern too, so a caller never sees old bytes in
    // the texts.
    ExpectZeroFilled(record);
    EXPECT_STREQ(record.sysDescr, "");
    EXPECT_STREQ(record.sysObjectId, "");
    EXPECT_STREQ(record.mac, "");
  }
}

TEST(DiscoveryReply, ErrorStatusDoesNotHideTheValues) {
  // An SNMPv1 agent that does not know ifPhysAddress.1 answers noSuchName with the
  // request's bindings; the fields stay empty, the device is still reported.
  const Bytes pdu = Cat({Tlv(0x02, {0x01}), Tlv(0x02, {0x02}), Tlv(0x02, {0x03}),
                         Tlv(0x30, Cat({VarBind(snmp_test::kSysDescrName, 0x05, {}),
                                        VarBind(snmp_test::kSysObjectIdName, 0x05, {}),
                                        VarBind(snmp_test::kIfPhysAddressName, 0x05, {})}))});
  // The PDU above is put together by hand so that it can carry error status 2 (noSuchName) and
  // error index 3, which counts from 1 and so points at the third binding, the physical address.
  // Version 0 is SNMPv1.
  const Bytes datagram = Tlv(0x30, Cat({Tlv(0x02, {0x00}), Tlv(0x04, Text("tamber")), Tlv(0xA2, pdu)}));
  SnmpDeviceRecord record = Poisoned();
  EXPECT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(datagram), kSender, &record), DiscoveryReplyVerdict::kDevice);
  ExpectZeroFilled(record);
  EXPECT_STREQ(record.sysObjectId, "");
}

}  // namespace
