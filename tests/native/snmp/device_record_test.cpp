/*
 * Checks how a discovered device is stored in a record of fixed-width text fields and how that
 * record is matched against a filter. Before each setter runs, the whole record is filled with a
 * marker byte. Afterwards the field must hold the text followed by zeros, and the bytes around it
 * must still hold the marker. This catches missing terminators, leftovers behind a short text and
 * writes into a neighbouring field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace {

using tanzelot::ByteSpan;
using tanzelot::SnmpDeviceRecord;

// Must not be zero, or bytes the setter never touched would look like its zero fill.
constexpr uint8_t kPoison = 0xA5;

SnmpDeviceRecord PoisonedRecord() {
  SnmpDeviceRecord record;
  // Filling the object byte by byte is valid only while the record stays trivially copyable; a
  // member such as std::string would break it.
  std::memset(&record, kPoison, sizeof(record));
  return record;
}

// The text of a field, after checking that everything behind it is zero.
std::string FieldText(const char* field, size_t width) {
  // Bounded by the width, so a field without a terminator is reported below instead of being read
  // past its end.
  const size_t length = strnlen(field, width);
  // EXPECT because gtest's ASSERT macros need a function that returns void.
  EXPECT_LT(length, width) << "field not terminated";
  for (size_t i = length; i < width; ++i) {
    EXPECT_EQ(field[i], 0) << "byte " << i << " behind the text is not zero";
  }
  return std::string(field, length);
}

// Every byte of the record outside [offset, offset + width) still poisoned.
void ExpectOnlyFieldWritten(const SnmpDeviceRecord& record, size_t offset, size_t width) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(record); ++i) {
    if (i >= offset && i < offset + width) continue;
    // Stops at the first wrong byte, which keeps one stray write from producing a failure for each
    // byte behind it.
    ASSERT_EQ(bytes[i], kPoison) << "byte " << i << " outside the field was written";
  }
}

// Points into the string, which has to outlive the span. The size travels along, so a NUL inside
// the text does not shorten it here.
ByteSpan Span(const std::string& text) { return ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

// Octets above 127 show a signed conversion: 200 would come out as -56.
TEST(DeviceRecord, IpBytesAreFormattedUnsigned) {
  struct Case {
    tanzelot::Ipv4Bytes address;
    const char* text;
  } const kCases[] = {
      {{0, 0, 0, 0}, "0.0.0.0"},
      {{127, 0, 0, 5}, "127.0.0.5"},
      {{192, 168, 200, 129}, "192.168.200.129"},
      {{255, 255, 255, 255}, "255.255.255.255"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    SnmpDeviceRecord record = PoisonedRecord();
    tanzelot::SetRecordIp(&record, c.address);
    EXPECT_EQ(FieldText(record.ip, sizeof(record.ip)), c.text);
    ExpectOnlyFieldWritten(record, offsetof(SnmpDeviceRecord, ip), sizeof(record.ip));
  }
}

// Each octet takes two digits and each gap a colon, so ten octets need 29 characters and eleven
// need 32. The field keeps 31 and a terminator, so the last octet, 0xFA, loses its second digit
// and the text ends in "F9:F".
TEST(DeviceRecord, MacOctetsAsUnsignedHexCutToTheField) {
  std::vector<uint8_t> ten(10, 0xFF);
  std::vector<uint8_t> eleven(11);
  for (size_t i = 0; i < eleven.size(); ++i) eleven[i] = static_cast<uint8_t>(0xF0 + i);
  struct Case {
    const char* name;
    std::vector<uint8_t> octets;
    const char* text;
  } const kCases[] = {
      {"no octets", {}, ""},
      {"one octet", {0x0A}, "0A"},
      {"six octets with high bits", {0x00, 0x1B, 0xFF, 0x80, 0x7F, 0xA5}, "00:1B:FF:80:7F:A5"},
      {"ten octets fill 29 characters", ten, "FF:FF:FF:FF:FF:FF:FF:FF:FF:FF"},
      {"eleven octets cut to 31 characters", eleven, "F0:F1:F2:F3:F4:F5:F6:F7:F8:F9:F"},
      {"many octets", std::vector<uint8_t>(300, 0x80), "80:80:80:80:80:80:80:80:80:80:8"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SnmpDeviceRecord record = PoisonedRecord();
    // For the case without octets the vector may hand over a null pointer together with size 0.
    tanzelot::SetRecordMac(&record, ByteSpan(c.octets.data(), c.octets.size()));
    EXPECT_EQ(FieldText(record.mac, sizeof(record.mac)), c.text);
    ExpectOnlyFieldWritten(record, offsetof(SnmpDeviceRecord, mac), sizeof(record.mac));
  }
}

// The limit is 63 characters plus the terminator. The text with an embedded NUL is built with an
// explicit length of 7, as the plain constructor would stop at "abc" and never pass the rest on.
TEST(DeviceRecord, TextsAreBoundedAndZeroFilled) {
  struct Case {
    const char* name;
    std::string text;
    std::string stored;
  } const kCases[] = {
      {"empty", "", ""},
      {"short", "tessaline 7310MF", "tessaline 7310MF"},
      {"63 characters fit", std::string(63, 'd'), std::string(63, 'd')},
      {"64 characters are cut", std::string(64, 'd'), std::string(63, 'd')},
      {"long text is cut", std::string(1000, 'e'), std::string(63, 'e')},
      {"embedded NUL ends the text", std::string("abc\0def", 7), "abc"},
      {"bytes above 127 are kept", "\xC4\xFF\x80", "\xC4\xFF\x80"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SnmpDeviceRecord record = PoisonedRecord();
    tanzelot::SetRecordText(record.sysDescr, Span(c.text));
    EXPECT_EQ(FieldText(record.sysDescr, sizeof(record.sysDescr)), c.stored);
    ExpectOnlyFieldWritten(record, offsetof(SnmpDeviceRecord, sysDescr), sizeof(record.sysDescr));

    // Marked afresh, since the bytes already written to sysDescr would fail the check around
    // sysObjectId.
    record = PoisonedRecord();
    tanzelot::SetRecordText(record.sysObjectId, Span(c.text));
    EXPECT_EQ(FieldText(record.sysObjectId, sizeof(record.sysObjectId)), c.stored);
    ExpectOnlyFieldWritten(record, offsetof(SnmpDeviceRecord, sysObjectId), sizeof(record.sysObjectId));
  }
}

TEST(DeviceRecord, EmptyRecordIsAllZero) {
  const SnmpDeviceRecord record = tanzelot::EmptySnmpDeviceRecord();
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  // Goes over raw bytes rather than members, so padding, if there is any, has to be zero too.
  for (size_t i = 0; i < sizeof(record); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

// A record matches when either its description or its object identifier equals the filter in full.
// An empty or null filter is no wildcard: it follows the same rule and matches only a record in
// which one of the two texts is empty.
TEST(DeviceRecord, FilterComparesWholeTextsCaseSensitively) {
  auto record = [](const char* description, const char* objectId) {
    // Starts from zeros instead of the marker, so the fields not set here are empty texts.
    SnmpDeviceRecord r = tanzelot::EmptySnmpDeviceRecord();
    tanzelot::SetRecordText(r.sysDescr, ByteSpan(reinterpret_cast<const uint8_t*>(description), strlen(description)));
    tanzelot::SetRecordText(r.sysObjectId, ByteSpan(reinterpret_cast<const uint8_t*>(objectId), strlen(objectId)));
    return r;
  };
  const char* oid = "1.3.6.1.4.1.54321.2.7310";
  struct Case {
    const char* name;
    SnmpDeviceRecord record;
    const char* filter;
    bool matches;
  } const kCases[] = {
      {"object identifier equal", record("any", oid), oid, true},
      {"description equal", record("Scanner X", "1.3.6.1.4.1.9"), "Scanner X", true},
      {"both differ", record("Scanner X", "1.3.6.1.4.1.9"), oid, false},
      {"prefix of the identifier", record("", "1.3.6.1.4.1.54321.2.73"), oid, false},
      {"identifier longer", record("", "1.3.6.1.4.1.54321.2.7310.1"), oid, false},
      {"case differs", record("scanner x", ""), "Scanner X", false},
      {"empty filter, empty description", record("", oid), "", true},
      {"empty filter, empty identifier", record("Scanner X", ""), "", true},
      {"empty filter, both set", record("Scanner X", oid), "", false},
      {"null filter counts as empty", record("", oid), nullptr, true},
      {"null filter, both set", record("Scanner X", oid), nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tanzelot::RecordMatchesFilter(c.record, c.filter), c.matches);
  }
}

}  // namespace
