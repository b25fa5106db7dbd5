#pragma once
// Reads BER elements from bytes that came off the network. Every length is checked
// against the bytes of the element that contains it; nothing recurses, so nesting is
// only as deep as the caller walks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scanner/tanzelot/engine/snmp/byte_span.h"

namespace tanzelot {

struct BerElement {
  uint8_t tag = 0;
  ByteSpan content;
};

// Longest length field accepted: 0x84 followed by four bytes.
constexpr size_t kMaxBerLengthBytes = 4;
// SNMP limits an object identifier to 128 sub-identifiers.
constexpr size_t kMaxOidArcs = 128;

class BerReader {
 public:
  explicit BerReader(ByteSpan bytes) : pos_(bytes.data), end_(bytes.data + bytes.size) {}

  bool AtEnd() const { return pos_ == end_; }

  // Takes the next element. False, with the reader unchanged, when the tag is of the
  // multi-byte form, the length is indefinite or longer than four bytes, or the content
  // runs past the end of this reader's bytes.
  bool Next(BerElement* element);

  // Next() that also requires the tag.
  bool Next(uint8_t tag, BerElement* element);

 private:
  const uint8_t* pos_;
  const uint8_t* end_;
};

// INTEGER content of one to four bytes, two's complement.
bool DecodeBerInteger(ByteSpan content, int32_t* value);

// OBJECT IDENTIFIER content as dotted text ("1.3.6.1.2.1.1.2.0"). False for empty
// content, a sub-identifier that is cut off or exceeds 32 bits, or more than
// kMaxOidArcs sub-identifiers.
bool DecodeBerOid(ByteSpan content, std::string* dotted);

}  // namespace tanzelot
