#pragma once
// One device found by the SNMP search. The layout is shared with the network set-up
// utility, which keeps arrays of these records.
#include <array>
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/snmp/byte_span.h"

namespace tanzelot {

struct SnmpDeviceRecord {
  int32_t reserved;      // always 0
  char sysDescr[64];     // system description, at most 63 characters
  char sysObjectId[64];  // system object identifier as dotted text
  char ip[32];           // sender's IPv4 address, dotted decimal
  char mac[32];          // ifPhysAddress.1 as "XX:XX:...", at most 31 characters
};
static_assert(sizeof(SnmpDeviceRecord) == 196, "shared record layout");
static_assert(offsetof(SnmpDeviceRecord, reserved) == 0, "shared record layout");
static_assert(offsetof(SnmpDeviceRecord, sysDescr) == 4, "shared record layout");
static_assert(offsetof(SnmpDeviceRecord, sysObjectId) == 68, "shared record layout");
static_assert(offsetof(SnmpDeviceRecord, ip) == 132, "shared record layout");
static_assert(offsetof(SnmpDeviceRecord, mac) == 164, "shared record layout");

// IPv4 address bytes in network order.
using Ipv4Bytes = std::array<uint8_t, 4>;

// All fields zero: every text empty and zero-filled to its width.
SnmpDeviceRecord EmptySnmpDeviceRecord();

// Copies text into a field: stops at the first NUL of the text or one short of the
// width, and zero-fills the rest of the field.
void SetRecordText(char* field, size_t width, ByteSpan text);

template <size_t N>
void SetRecordText(char (&field)[N], ByteSpan text) {
  SetRecordText(field, N, text);
}

// "a.b.c.d", each byte as an unsigned decimal.
void SetRecordIp(SnmpDeviceRecord* record, const Ipv4Bytes& address);

// Each octet as two upper-case hex digits, joined by colons, cut to 31 characters;
// no octets give an empty text.
void SetRecordMac(SnmpDeviceRecord* record, ByteSpan octets);

// Whether the description or the object identifier equals the filter, whole text and
// case-sensitive; a null filter counts as empty.
bool RecordMatchesFilter(const SnmpDeviceRecord& record, const char* filter);

}  // namespace tanzelot
