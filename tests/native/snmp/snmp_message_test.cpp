/*
 * Exercises DecodeSnmpMessage and EncodeSnmpMessage on whole datagrams. A sample agent reply fixes
 * the meaning of each decoded field, and a round trip checks that the encoder and decoder agree.
 * The larger part damages messages in one place after another and expects the decoder to refuse
 * them. On refusal both functions must return false, and the tests with a preset output check that
 * it stays untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_message.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_test::Bytes;
using snmp_test::Cat;
using snmp_test::Message;
using snmp_test::Tlv;
using snmp_test::VarBind;
using tanzelot::ByteSpan;
using tanzelot::SnmpMessage;

// Three well-formed bindings for cases where the version or PDU type is under test, so that a
// refusal cannot be blamed on the binding list.
Bytes ThreeBindings() {
  return Cat({VarBind(snmp_test::kSysDescrName, 0x04, snmp_test::Text("scanner")),
              VarBind(snmp_test::kSysObjectIdName, 0x06, snmp_test::kModelObjectId),
              VarBind(snmp_test::kIfPhysAddressName, 0x04, {0x00, 0x80, 0x77, 0x12, 0x34, 0xFE})});
}

TEST(SnmpMessage, DecodesTheReplyOfANetSnmpAgent) {
  SnmpMessage message;
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(snmp_test::kNetSnmpReply), &message));
  EXPECT_EQ(message.version, 0);
  EXPECT_EQ(message.community, "tamber");
  EXPECT_EQ(message.pduType, 0xA2);
  // The id is a signed BER integer; its top byte 0x54 has the sign bit clear, so it reads as a
  // positive number.
  EXPECT_EQ(message.requestId, 0x5440788F);
  EXPECT_EQ(message.errorStatus, 0);
  EXPECT_EQ(message.errorIndex, 0);
  ASSERT_EQ(message.bindings.size(), 3u);
  EXPECT_EQ(message.bindings[0].name, "1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(message.bindings[0].valueTag, 0x04);
  EXPECT_EQ(message.bindings[0].value, snmp_test::Text("tessaline test agent"));
  EXPECT_EQ(message.bindings[1].name, "1.3.6.1.2.1.1.2.0");
  EXPECT_EQ(message.bindings[1].valueTag, 0x06);
  // Names are decoded to dotted text, but values stay as raw content bytes. An identifier value is
  // therefore compared with its encoded form.
  EXPECT_EQ(message.bindings[1].value, snmp_test::kModelObjectId);
  EXPECT_EQ(message.bindings[2].name, "1.3.6.1.2.1.2.2.1.6.1");
  EXPECT_EQ(message.bindings[2].valueTag, 0x04);
  EXPECT_TRUE(message.bindings[2].value.empty());
}

TEST(SnmpMessage, EncodeThenDecodeGivesTheSameMessage) {
  SnmpMessage message;
  message.version = 1;
  // The explicit length 4 keeps the zero byte and the two letters after it; without it the string
  // would end after "c". The community must be carried by length and not as a C string.
  message.community = std::string("c\0mm", 4);
  message.pduType = 0xA2;
  // A negative id checks sign extension: a decoder that read the bytes as unsigned would not give
  // back -5.
  message.requestId = -5;
  message.errorStatus = 2;
  message.errorIndex = 3;
  // Lengths above 127 do not fit the one-byte form. 300 is 0x012C, so it is written as 0x82 0x01
  // 0x2C, and the enclosing sequences need long lengths as well.
  message.bindings.push_back({"1.3.6.1.2.1.1.1.0", 0x04, Bytes(300, 'd')});  // long-form lengths
  message.bindings.push_back({"1.3.6.1.2.1.1.2.0", 0x06, snmp_test::kModelObjectId});
  // The first two arcs share one number, 2 * 40 + 999 = 1079, which takes two bytes (0x88 0x37). A
  // decoder that assumed a single first byte would garble this name. The value has a tag that is
  // neither string nor identifier and must pass through unchanged.
  message.bindings.push_back({"2.999.1", 0x41, {0x01, 0x02}});

  Bytes datagram;
  ASSERT_TRUE(tanzelot::EncodeSnmpMessage(message, &datagram));
  SnmpMessage back;
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(datagram), &back));
  EXPECT_EQ(back.version, message.version);
  EXPECT_EQ(back.community, message.community);
  EXPECT_EQ(back.pduType, message.pduType);
  EXPECT_EQ(back.requestId, message.requestId);
  EXPECT_EQ(back.errorStatus, message.errorStatus);
  EXPECT_EQ(back.errorIndex, message.errorIndex);
  // Must be fatal: the loop below indexes both lists with the same counter.
  ASSERT_EQ(back.bindings.size(), message.bindings.size());
  for (size_t i = 0; i < back.bindings.size(); ++i) {
    EXPECT_EQ(back.bindings[i].name, message.bindings[i].name);
    EXPECT_EQ(back.bindings[i].valueTag, message.bindings[i].valueTag);
    EXPECT_EQ(back.bindings[i].value, message.bindings[i].value);
  }
}

TEST(SnmpMessage, EncodeRefusesAnInvalidName) {
  SnmpMessage message;
  message.pduType = 0xA0;
  message.bindings.push_back({"1.3.six", 0x05, {}});
  // A marker byte, to show that a failed encode leaves the caller's buffer as it was and writes no
  // partial message.
  Bytes datagram = {0xEE};
  EXPECT_FALSE(tanzelot::EncodeSnmpMessage(message, &datagram));
  EXPECT_EQ(datagram, Bytes{0xEE});
}

TEST(SnmpMessage, AcceptsLongFormLengthsEverywhere) {
  // BER allows a long-form length even where the short form would do, for example 0x81 0x01 for
  // one byte of content. Agents may pad lengths this way, so the decoder must not insist on the
  // shortest form at any level of nesting.
  const Bytes bindings = Tlv(0x30, Cat({Tlv(0x06, snmp_test::kSysDescrName, 2), Tlv(0x04, snmp_test::Text("x"), 3)}), 1);
  const Bytes pdu = Cat({Tlv(0x02, {0x01}, 4), Tlv(0x02, {0x00}, 1), Tlv(0x02, {0x00}, 2), Tlv(0x30, bindings, 2)});
  const Bytes datagram =
      Tlv(0x30, Cat({Tlv(0x02, {0x00}, 1), Tlv(0x04, snmp_test::Text("tamber"), 2), Tlv(0xA2, pdu, 4)}), 2);
  SnmpMessage message;
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(datagram), &message));
  ASSERT_EQ(message.bindings.size(), 1u);
  EXPECT_EQ(message.bindings[0].value, snmp_test::Text("x"));
}

TEST(SnmpMessage, EveryTruncationIsRefused) {
  const Bytes& whole = snmp_test::kNetSnmpReply;
  // Tries each proper prefix, from the empty one to one byte short of the whole. The preset
  // community shows that nothing is stored before the complete message has been checked.
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    SnmpMessage message;
    message.community = "unchanged";
    EXPECT_FALSE(tanzelot::DecodeSnmpMessage(ByteSpan(whole.data(), size), &message));
    EXPECT_EQ(message.community, "unchanged");
  }
}

TEST(SnmpMessage, MalformedMessagesAreRefused) {
  // Changes one byte of the sample reply. Offsets follow from its layout: 0 outer tag, 1 outer
  // length, 2 to 4 version, 5 community tag, 7 to 12 "tamber", 13 PDU tag, 15 request id tag, 27
  // tag of the binding list, 29 first binding, 30 its length, 31 its name tag. If the sample
  // changes, these offsets must be worked out again.
  auto patched = [](size_t at, uint8_t value) {
    Bytes bytes = snmp_test::kNetSnmpReply;
    bytes[at] = value;
    return bytes;
  };
  const Bytes bindings = ThreeBindings();
  // The outer length of the sample is 0x66 (102 bytes), so 0x67 claims just one byte too many. In
  // the last row the tag byte 0x1F has its low five bits set, which means that the tag number
  // continues in the following bytes, a form the decoder does not take.
  struct Case {
    const char* name;
    Bytes datagram;
  } const kCases[] = {
      // the envelope
      {"empty datagram", {}},
      {"trailing byte", Cat({snmp_test::kNetSnmpReply, {0x00}})},
      {"second message behind the first", Cat({snmp_test::kNetSnmpReply, snmp_test::kNetSnmpReply})},
      {"outer tag not a sequence", patched(0, 0x31)},
      {"outer length past the datagram", patched(1, 0x67)},
      {"outer indefinite length", patched(1, 0x80)},
      {"version 3", Message(0xA2, bindings, 3)},
      {"version of five bytes", Tlv(0x30, Cat({Tlv(0x02, {0, 0, 0, 0, 0}), Tlv(0x04, {}), Tlv(0xA2, {})}))},
      {"community not a string", patched(5, 0x02)},
      {"bytes behind the PDU", Tlv(0x30, Cat({Tlv(0x02, {0}), Tlv(0x04, {}),
                                               Tlv(0xA2, Cat({Tlv(0x02, {1}), Tlv(0x02, {0}), Tlv(0x02, {0}), Tlv(0x30, {})})),
                                               Tlv(0x05, {})}))},
      // the PDU
      {"SNMPv1 trap", Message(0xA4, bindings)},
      {"universal tag in place of the PDU", patched(13, 0x30)},
      {"PDU tag beyond the known ones", patched(13, 0xA9)},
      {"request id not an integer", patched(15, 0x04)},
      {"request id of eight bytes",
       Tlv(0x30, Cat({Tlv(0x02, {0}), Tlv(0x04, {}),
                      Tlv(0xA2, Cat({Tlv(0x02, Bytes(8, 1)), Tlv(0x02, {0}), Tlv(0x02, {0}), Tlv(0x30, {})}))}))},
      {"error index missing", Tlv(0x30, Cat({Tlv(0x02, {0}), Tlv(0x04, {}),
                                             Tlv(0xA2, Cat({Tlv(0x02, {1}), Tlv(0x02, {0}), Tlv(0x30, {})}))}))},
      {"binding list not a sequence", patched(27, 0x31)},
      // the bindings
      {"binding longer than its list", patched(30, 0x4C)},
      {"binding name not an identifier", patched(31, 0x04)},
      {"empty binding name", Message(0xA2, Tlv(0x30, Cat({Tlv(0x06, {}), Tlv(0x05, {})})))},
      {"binding without value", Message(0xA2, Tlv(0x30, Tlv(0x06, snmp_test::kSysDescrName)))},
      {"binding with two values",
       Message(0xA2, Tlv(0x30, Cat({Tlv(0x06, snmp_test::kSysDescrName), Tlv(0x05, {}), Tlv(0x05, {})})))},
      {"binding that is no sequence", Message(0xA2, Cat({Tlv(0x06, snmp_test::kSysDescrName), Tlv(0x05, {})}))},
      {"value with a multi-byte tag",
       Message(0xA2, Tlv(0x30, Cat({Tlv(0x06, snmp_test::kSysDescrName), Bytes{0x1F, 0x20, 0x00}})))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SnmpMessage message;
    EXPECT_FALSE(tanzelot::DecodeSnmpMessage(ByteSpan(c.datagram), &message));
  }
}

TEST(SnmpMessage, PduTypesOfTheRequestResponseForm) {
  for (int tag = 0xA0; tag <= 0xA8; ++tag) {
    SCOPED_TRACE(tag);
    SnmpMessage message;
    const bool ok = tanzelot::DecodeSnmpMessage(ByteSpan(Message(static_cast<uint8_t>(tag), ThreeBindings())), &message);
    // Tag 0xA4 is the SNMPv1 trap, whose PDU has other fields in place of request id, error status
    // and error index, so it cannot be read in this form. The neighbours on both sides share the
    // common layout.
    EXPECT_EQ(ok, tag != 0xA4);
    if (ok) {
      EXPECT_EQ(message.pduType, tag);
    }
  }
}

TEST(SnmpMessage, VersionTwoCIsReadToo) {
  SnmpMessage message;
  // The version field counts from zero: 0 is SNMPv1 and 1 is SNMPv2c.
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(Message(0xA2, ThreeBindings(), 1)), &message));
  EXPECT_EQ(message.version, 1);
}

TEST(SnmpMessage, BindingCountIsBounded) {
  auto message = [](size_t count) {
    Bytes bindings;
    for (size_t i = 0; i < count; ++i) bindings = Cat({bindings, VarBind(snmp_test::kSysDescrName, 0x05, {})});
    return Message(0xA2, bindings);
  };
  SnmpMessage decoded;
  // The limit is inclusive: exactly kMaxSnmpVarBinds bindings are accepted and one more makes the
  // whole message fail, with no silent cut of the list.
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(message(tanzelot::kMaxSnmpVarBinds)), &decoded));
  EXPECT_EQ(decoded.bindings.size(), tanzelot::kMaxSnmpVarBinds);
  EXPECT_FALSE(tanzelot::DecodeSnmpMessage(ByteSpan(message(tanzelot::kMaxSnmpVarBinds + 1)), &decoded));
}

}  // namespace
