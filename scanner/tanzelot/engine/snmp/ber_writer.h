#pragma once
// Builds BER elements: definite lengths, the short form below 128 and the shortest long
// form above, integers in their shortest two's complement.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scanner/tanzelot/engine/snmp/byte_span.h"

namespace tanzelot {

void AppendBerLength(size_t length, std::vector<uint8_t>* out);

// Tag, length and content.
void AppendBerElement(uint8_t tag, ByteSpan content, std::vector<uint8_t>* out);

std::vector<uint8_t> EncodeBerIntegerContent(int32_t value);

// Content of an OBJECT IDENTIFIER from dotted text. False for text that is not at least
// two decimal arcs separated by single dots, a first arc above 2, a second arc of 40 or
// more under a first arc of 0 or 1, an arc above 32 bits, or more than kMaxOidArcs arcs.
bool EncodeBerOidContent(std::string_view dotted, std::vector<uint8_t>* content);

}  // namespace tanzelot
