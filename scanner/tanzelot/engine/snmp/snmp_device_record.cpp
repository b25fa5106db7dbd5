/*
 * Fills and compares device records. The text setters all end in SetRecordText, which keeps each
 * field terminated and zero-filled, and the filter's string comparisons depend on that
 * termination.
 */
#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tanzelot {

SnmpDeviceRecord EmptySnmpDeviceRecord() {
  SnmpDeviceRecord record;
  std::memset(&record, 0, sizeof(record));
  return record;
}

void SetRecordText(char* field, size_t width, ByteSpan text) {
  // Without this, width - 1 would wrap to a huge limit.
  if (width == 0) return;
  size_t n = 0;
  while (n < text.size && n < width - 1 && text.data[n] != 0) ++n;
  // Empty text may come with a null pointer, which memcpy must not be given even for zero bytes.
  if (n > 0) std::memcpy(field, text.data, n);
  std::memset(field + n, 0, width - n);
}

void SetRecordIp(SnmpDeviceRecord* record, const Ipv4Bytes& address) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", unsigned{address[0]}, unsigned{address[1]},
                unsigned{address[2]}, unsigned{address[3]});
  SetRecordText(record->ip, ByteSpan(reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
}

void SetRecordMac(SnmpDeviceRecord* record, ByteSpan octets) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Only as many octets as can show in the field: a hostile length costs nothing.
  for (size_t i = 0; i < octets.size && text.size() < sizeof(record->mac); ++i) {
    if (i > 0) text.push_back(':');
    text.push_back(kHex[octets.data[i] >> 4]);
    text.push_back(kHex[octets.data[i] & 0x0F]);
  }
  // Six octets give 17 characters; eleven give 32, of which the last is cut.
  SetRecordText(record->mac, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool RecordMatchesFilter(const SnmpDeviceRecord& record, const char* filter) {
  const char* wanted = filter ? filter : "";
  // An empty filter matches only a record in which one of the two texts is empty; it is not a
  // wildcard.
  return std::strcmp(record.sysDescr, wanted) == 0 || std::strcmp(record.sysObjectId, wanted) == 0;
}

}  // namespace tanzelot
