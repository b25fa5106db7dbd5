#pragma once
// Dotted IPv4 addresses as stored by the set-up utility: four decimal numbers 0-255
// separated by dots, nothing else. The system's own parser also takes octal, hex and
// shortened forms, which no stored address uses.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// Reads at most `size` bytes of `text` (it may lack a terminator). False for anything
// but "a.b.c.d"; `octets` is written only on success, in network order.
bool ParseIpv4(const char* text, size_t size, std::array<uint8_t, 4>* octets);

}  // namespace tanzelot
