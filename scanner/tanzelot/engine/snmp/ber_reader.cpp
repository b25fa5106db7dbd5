#include "scanner/tanzelot/engine/snmp/ber_reader.h"

#include <utility>

namespace tanzelot {

bool BerReader::Next(BerElement* element) {
  const uint8_t* p = pos_;
  if (p == end_) return false;
  const uint8_t tag = *p++;
  if ((tag & 0x1F) == 0x1F) return false;
  if (p == end_) return false;

  size_t length = *p++;
  if (length & 0x80) {
    const size_t lengthBytes = length & 0x7F;
    // 0x80 is the indefinite form, which SNMP does not use.
    if (lengthBytes == 0 || lengthBytes > kMaxBerLengthBytes) return false;
    if (static_cast<size_t>(end_ - p) < lengthBytes) return false;
    length = 0;
    for (size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | *p++;
  }
  if (length > static_cast<size_t>(end_ - p)) return false;

  element->tag = tag;
  element->content = ByteSpan(p, length);
  pos_ = p + length;
  return true;
}

bool BerReader::Next(uint8_t tag, BerElement* element) {
  BerReader probe = *this;
  BerElement found;
  if (!probe.Next(&found) || found.tag != tag) return false;
  *this = probe;
  *element = found;
  return true;
}

bool DecodeBerInteger(ByteSpan content, int32_t* value) {
  if (content.size == 0 || content.size > 4) return false;
  // Sign-extend from the first byte, then shift the rest in.
  uint32_t bits = (content.data[0] & 0x80) ? 0xFFFFFFFFu : 0u;
  for (size_t i = 0; i < content.size; ++i) bits = (bits << 8) | content.data[i];
  *value = static_cast<int32_t>(bits);
  return true;
}

bool DecodeBerOid(ByteSpan content, std::string* dotted) {
  if (content.size == 0) return false;
  std::string text;
  size_t arcs = 0;
  uint64_t arc = 0;
  size_t arcBytes = 0;
  for (size_t i = 0; i < content.size; ++i) {
    const uint8_t byte = content.data[i];
    // A leading 0x80 pads a sub-identifier; BER forbids it and no agent sends it.
    if (arcBytes == 0 && byte == 0x80) return false;
    arc = (arc << 7) | (byte & 0x7F);
    ++arcBytes;
    if (arc > 0xFFFFFFFFu) return false;
    if (byte & 0x80) continue;

    if (arcs == 0) {
      // The first sub-identifier carries the first two arcs: 40 * X + Y.
      const uint64_t first = arc < 40 ? 0 : (arc < 80 ? 1 : 2);
      text = std::to_string(first) + "." + std::to_string(arc - 40 * first);
      arcs = 2;
    } else {
      text += "." + std::to_string(arc);
      ++arcs;
    }
    if (arcs > kMaxOidArcs) return false;
    arc = 0;
    arcBytes = 0;
  }
  if (arcBytes != 0) return false;  // the last sub-identifier is cut off
  *dotted = std::move(text);
  return true;
}

}  // namespace tanzelot
