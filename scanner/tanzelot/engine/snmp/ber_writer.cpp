/*
 * Encodes the pieces of BER that the message encoder assembles. Lengths and whole elements are
 * appended to a caller's vector, while integer and object identifier contents are built
 * separately, because an element's length has to be known before its content is written. Only the
 * object identifier encoder can refuse its input.
 */
#include "scanner/tanzelot/engine/snmp/ber_writer.h"

#include <utility>

#include "scanner/tanzelot/engine/snmp/ber_reader.h"

namespace tanzelot {
namespace {

// Collects 7-bit groups lowest first, then emits them highest first with the top bit set on all
// but the last. 311 is 2 * 128 + 55 and gives 0x82 0x37; zero still gives one byte.
void AppendBase128(uint64_t value, std::vector<uint8_t>* out) {
  uint8_t groups[10];
  size_t count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out->push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out->push_back(groups[0]);
}

bool ParseArcs(std::string_view dotted, std::vector<uint64_t>* arcs) {
  uint64_t arc = 0;
  bool digits = false;
  // Runs one step past the end so that the last arc is closed by the same branch as a dot; a
  // trailing dot fails there for want of digits.
  for (size_t i = 0; i <= dotted.size(); ++i) {
    if (i == dotted.size() || dotted[i] == '.') {
      if (!digits || arcs->size() == kMaxOidArcs) return false;
      arcs->push_back(arc);
      arc = 0;
      digits = false;
      continue;
    }
    const char c = dotted[i];
    if (c < '0' || c > '9') return false;
    arc = arc * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit multiplication above cannot overflow however long
    // the digit run.
    if (arc > 0xFFFFFFFFu) return false;
    digits = true;
  }
  return arcs->size() >= 2;
}

}  // namespace

void AppendBerLength(size_t length, std::vector<uint8_t>* out) {
  if (length < 0x80) {
    out->push_back(static_cast<uint8_t>(length));
    return;
  }
  size_t bytes = 0;
  for (size_t rest = length; rest != 0; rest >>= 8) ++bytes;
  // The first byte carries the count of length bytes: 300 becomes 0x82 0x01 0x2C.
  out->push_back(static_cast<uint8_t>(0x80 | bytes));
  for (size_t i = bytes; i > 0; --i) out->push_back(static_cast<uint8_t>(length >> (8 * (i - 1))));
}

void AppendBerElement(uint8_t tag, ByteSpan content, std::vector<uint8_t>* out) {
  out->push_back(tag);
  AppendBerLength(content.size, out);
  out->insert(out->end(), content.data, content.data + content.size);
}

std::vector<uint8_t> EncodeBerIntegerContent(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  size_t count = 4;
  // Drop a leading byte while the next one still carries the same sign.
  while (count > 1) {
    const uint8_t lead = static_cast<uint8_t>(bits >> (8 * (count - 1)));
    // The top bit of the following byte. 128 stays 0x00 0x80, since 0x80 alone would read as -128.
    const bool nextNegative = (bits >> (8 * (count - 1) - 1)) & 1;
    if ((lead == 0x00 && !nextNegative) || (lead == 0xFF && nextNegative)) {
      --count;
    } else {
      break;
    }
  }
  std::vector<uint8_t> content;
  for (size_t i = count; i > 0; --i) content.push_back(static_cast<uint8_t>(bits >> (8 * (i - 1))));
  return content;
}

bool EncodeBerOidContent(std::string_view dotted, std::vector<uint8_t>* content) {
  std::vector<uint64_t> arcs;
  if (!ParseArcs(dotted, &arcs)) return false;
  if (arcs[0] > 2 || (arcs[0] < 2 && arcs[1] >= 40)) return false;
  // The first two arcs share one number: 1.3 becomes 43.
  const uint64_t first = arcs[0] * 40 + arcs[1];
  if (first > 0xFFFFFFFFu) return false;

  std::vector<uint8_t> bytes;
  AppendBase128(first, &bytes);
  for (size_t i = 2; i < arcs.size(); ++i) AppendBase128(arcs[i], &bytes);
  *content = std::move(bytes);
  return true;
}

}  // namespace tanzelot
