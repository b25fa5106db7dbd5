/*
 * Checks the reading and writing of BER, the tag, length and content encoding that SNMP messages
 * use. The reader cases cover element headers and nesting, and the others cover integers, lengths
 * and object identifiers. Integers and identifiers are encoded and then decoded again, so both
 * directions have to agree. Outputs are filled with a marker value beforehand, which shows whether
 * a refused input left them alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/ber_reader.h"
#include "scanner/tanzelot/engine/snmp/ber_writer.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_test::Bytes;
using tanzelot::BerElement;
using tanzelot::BerReader;
using tanzelot::ByteSpan;

// A first length byte below 0x80 is the length itself; otherwise its low seven bits count the
// length bytes that follow, so 0x82 with one byte after it is cut off. A tag whose low five bits
// are all set, such as 0x1F or 0xBF, continues in further bytes and is refused. The length
// 0xFFFFFFFF guards against a bounds check whose 32-bit sum would wrap.
TEST(BerReader, LengthForms) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    size_t contentSize;
  } const kCases[] = {
      // accepted
      {"short form", {0x04, 0x02, 'a', 'b'}, true, 2},
      {"empty content", {0x05, 0x00}, true, 0},
      {"short form 127", Bytes(snmp_test::Tlv(0x04, Bytes(127, 'x'))), true, 127},
      {"long form one byte", snmp_test::Tlv(0x04, Bytes(200, 'x'), 1), true, 200},
      {"long form two bytes", snmp_test::Tlv(0x04, Bytes(300, 'x'), 2), true, 300},
      {"long form four bytes", snmp_test::Tlv(0x04, Bytes(5, 'x'), 4), true, 5},
      {"non-minimal long form", {0x04, 0x81, 0x01, 'a'}, true, 1},
      // refused
      {"nothing", {}, false, 0},
      {"tag only", {0x04}, false, 0},
      {"indefinite length", {0x30, 0x80, 0x05, 0x00, 0x00, 0x00}, false, 0},
      {"five length bytes", {0x04, 0x85, 0x00, 0x00, 0x00, 0x00, 0x01, 'a'}, false, 0},
      {"long form cut off", {0x04, 0x82, 0x01}, false, 0},
      {"content past the end", {0x04, 0x03, 'a', 'b'}, false, 0},
      {"long length past the end", {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, 0},
      {"multi-byte tag", {0x1F, 0x81, 0x01, 0x00}, false, 0},
      {"context multi-byte tag", {0xBF, 0x01, 0x00}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BerReader reader{ByteSpan(c.bytes)};
    BerElement element;
    element.tag = 0xEE;
    ASSERT_EQ(reader.Next(&element), c.ok);
    if (c.ok) {
      EXPECT_EQ(element.tag, c.bytes[0]);
      EXPECT_EQ(element.content.size, c.contentSize);
      // The content is a view into the input, not a copy, and here it has to end exactly where the
      // input ends. The input must therefore outlive the element.
      EXPECT_EQ(element.content.data + element.content.size, c.bytes.data() + c.bytes.size());
      EXPECT_TRUE(reader.AtEnd());
    } else {
      EXPECT_EQ(element.tag, 0xEE) << "element written on failure";
    }
  }
}

TEST(BerReader, InnerLengthIsCheckedAgainstItsContainerNotTheDatagram) {
  // The outer sequence holds 4 bytes; the inner string claims 5, which the datagram has.
  const Bytes bytes = {0x30, 0x04, 0x04, 0x05, 'a', 'b', 'c', 'd', 'e'};
  BerReader outer{ByteSpan(bytes)};
  BerElement sequence;
  ASSERT_TRUE(outer.Next(0x30, &sequence));
  EXPECT_EQ(sequence.content.size, 4u);
  // This reader sees four bytes: after the inner tag and length only 'a' and 'b' remain, fewer
  // than the five claimed.
  BerReader inner(sequence.content);
  BerElement text;
  EXPECT_FALSE(inner.Next(&text));
}

// A refused tag consumes nothing, so a caller can try one tag and then another at the same place.
TEST(BerReader, WrongTagLeavesTheReaderWhereItWas) {
  const Bytes bytes = {0x02, 0x01, 0x07, 0x05, 0x00};
  BerReader reader{ByteSpan(bytes)};
  BerElement element;
  EXPECT_FALSE(reader.Next(0x04, &element));
  ASSERT_TRUE(reader.Next(0x02, &element));
  EXPECT_EQ(element.content.data[0], 0x07);
  ASSERT_TRUE(reader.Next(0x05, &element));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Next(&element));
}

// The top bit of the first byte gives the sign: 0x80 alone is -128, while 0x00 0x80 is 128. Extra
// leading bytes are accepted up to four in all; 0x00 0x80 0x00 0x00 0x00 would be 2147483648, one
// more than an int32_t holds.
TEST(BerInteger, Decode) {
  struct Case {
    Bytes content;
    bool ok;
    int32_t value;
  } const kCases[] = {
      {{0x00}, true, 0},
      {{0x7F}, true, 127},
      {{0x00, 0x80}, true, 128},
      {{0x80}, true, -128},
      {{0xFF}, true, -1},
      {{0xFF, 0x7F}, true, -129},
      {{0x54, 0x40, 0x78, 0x8F}, true, 0x5440788F},
      {{0x7F, 0xFF, 0xFF, 0xFF}, true, INT32_MAX},
      {{0x80, 0x00, 0x00, 0x00}, true, INT32_MIN},
      {{0x00, 0x00, 0x01}, true, 1},  // non-minimal but readable
      // refused
      {{}, false, 0},
      {{0x00, 0x80, 0x00, 0x00, 0x00}, false, 0},
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.content));
    // A marker that no case expects as its result, so a write on failure is noticed.
    int32_t value = 0x5A5A5A5A;
    ASSERT_EQ(tanzelot::DecodeBerInteger(ByteSpan(c.content), &value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 0x5A5A5A5A);
  }
}

// A leading byte may go only if the sign survives. 255 keeps its 0x00, since 0xFF alone reads back
// as -1, and -129 needs 0xFF 0x7F because 0x7F alone is 127.
TEST(BerInteger, EncodeIsShortestTwosComplement) {
  struct Case {
    int32_t value;
    Bytes content;
  } const kCases[] = {
      {0, {0x00}},          {1, {0x01}},         {127, {0x7F}},
      {128, {0x00, 0x80}},  {255, {0x00, 0xFF}}, {256, {0x01, 0x00}},
      {-1, {0xFF}},         {-128, {0x80}},      {-129, {0xFF, 0x7F}},
      {32767, {0x7F, 0xFF}}, {32768, {0x00, 0x80, 0x00}},
      {INT32_MAX, {0x7F, 0xFF, 0xFF, 0xFF}}, {INT32_MIN, {0x80, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const Bytes content = tanzelot::EncodeBerIntegerContent(c.value);
    EXPECT_EQ(content, c.content);
    int32_t back = 0;
    ASSERT_TRUE(tanzelot::DecodeBerInteger(ByteSpan(content), &back));
    EXPECT_EQ(back, c.value);
  }
}

// From 128 on, a count byte comes first: 128 is 0x81 0x80, since a lone 0x80 would mean an
// indefinite length, which the reader refuses.
TEST(BerLength, EncodeUsesTheShortestForm) {
  struct Case {
    size_t length;
    Bytes bytes;
  } const kCases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x80}},
      {255, {0x81, 0xFF}},
      {256, {0x82, 0x01, 0x00}},
      {65535, {0x82, 0xFF, 0xFF}},
      {65536, {0x83, 0x01, 0x00, 0x00}},
      {0x01000000, {0x84, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    // The byte already present must survive the call's append; the comparison below starts behind
    // it.
    Bytes out = {0xEE};
    tanzelot::AppendBerLength(c.length, &out);
    EXPECT_EQ(Bytes(out.begin() + 1, out.end()), c.bytes);
  }
}

// The first sub-identifier packs two arcs as 40 times the first plus the second: 0x27 is 39, so
// 0.39, and 0x28 is 40, so 1.0. From 80 on the first arc is 2: 0x88 0x37 is 8 * 128 + 55 = 1079,
// less 80 gives 2.999. Each byte carries seven bits, with the top bit set on all but the last; a
// leading 0x80 adds nothing and is refused as padding.
TEST(BerOid, Decode) {
  struct Case {
    Bytes content;
    const char* dotted;  // nullptr: refused
  } const kCases[] = {
      {snmp_test::kSysDescrName, "1.3.6.1.2.1.1.1.0"},
      {snmp_test::kIfPhysAddressName, "1.3.6.1.2.1.2.2.1.6.1"},
      {snmp_test::kModelObjectId, "1.3.6.1.4.1.54321.2.7310"},
      {{0x00}, "0.0"},
      {{0x27}, "0.39"},
      {{0x28}, "1.0"},
      {{0x50}, "2.0"},
      {{0x88, 0x37}, "2.999"},
      {{0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "1.3.4294967295"},
      // refused
      {{}, nullptr},
      {{0x2B, 0x86}, nullptr},                          // last sub-identifier cut off
      {{0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}, nullptr},  // above 32 bits
      {{0x2B, 0x80, 0x01}, nullptr},                    // padded sub-identifier
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.content));
    std::string dotted = "unchanged";
    ASSERT_EQ(tanzelot::DecodeBerOid(ByteSpan(c.content), &dotted), c.dotted != nullptr);
    EXPECT_EQ(dotted, c.dotted ? c.dotted : "unchanged");
  }
}

TEST(BerOid, ArcCountIsBounded) {
  Bytes content = {0x2B};
  // One byte fewer than the limit, because the first byte already yields two arcs.
  content.resize(tanzelot::kMaxOidArcs - 1, 0x01);  // 1.3 and 126 more: 128 arcs
  std::string dotted;
  EXPECT_TRUE(tanzelot::DecodeBerOid(ByteSpan(content), &dotted));
  content.push_back(0x01);
  EXPECT_FALSE(tanzelot::DecodeBerOid(ByteSpan(content), &dotted));
}

// At least two arcs are needed, and the first is at most 2. Below 2 the second stops at 39, since
// 1.40 would pack to 80 and read back as 2.0.
TEST(BerOid, Encode) {
  struct Case {
    const char* dotted;
    Bytes content;
    bool ok;
  } const kCases[] = {
      {"1.3.6.1.2.1.1.1.0", snmp_test::kSysDescrName, true},
      {"1.3.6.1.2.1.2.2.1.6.1", snmp_test::kIfPhysAddressName, true},
      {"1.3.6.1.4.1.54321.2.7310", snmp_test::kModelObjectId, true},
      {"0.0", {0x00}, true},
      {"2.999", {0x88, 0x37}, true},
      {"1.3.4294967295", {0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, true},
      // refused
      {"", {}, false},
      {"1", {}, false},
      {"3.1", {}, false},
      {"1.40", {}, false},
      {"1..3", {}, false},
      {".1.3", {}, false},
      {"1.3.", {}, false},
      {"1.3.x", {}, false},
      {"1.3.-1", {}, false},
      {"1.3.4294967296", {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dotted);
    // On success the encoder replaces this content instead of appending to it; on failure the
    // marker has to remain.
    Bytes content = {0xEE};
    ASSERT_EQ(tanzelot::EncodeBerOidContent(c.dotted, &content), c.ok);
    if (!c.ok) {
      EXPECT_EQ(content, Bytes{0xEE});
      continue;
    }
    EXPECT_EQ(content, c.content);
    std::string back;
    ASSERT_TRUE(tanzelot::DecodeBerOid(ByteSpan(content), &back));
    EXPECT_EQ(back, c.dotted);
  }
}

}  // namespace
