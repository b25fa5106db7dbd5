#pragma once
// The BER tags of the SNMPv1 messages the discovery sends and reads. Only single-byte
// tags occur in SNMP; the reader refuses the multi-byte form.
#include <cstdint>

namespace tanzelot::ber {

constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kNull = 0x05;
constexpr uint8_t kObjectId = 0x06;
constexpr uint8_t kSequence = 0x30;

// Context-specific constructed PDU tags.
constexpr uint8_t kGetRequest = 0xA0;
constexpr uint8_t kGetNextRequest = 0xA1;
constexpr uint8_t kGetResponse = 0xA2;
constexpr uint8_t kSetRequest = 0xA3;
constexpr uint8_t kTrapV1 = 0xA4;  // a different body: not read by the decoder
constexpr uint8_t kGetBulkRequest = 0xA5;
constexpr uint8_t kInformRequest = 0xA6;
constexpr uint8_t kTrapV2 = 0xA7;
constexpr uint8_t kReport = 0xA8;

}  // namespace tanzelot::ber
