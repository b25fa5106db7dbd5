/*
 * Parses a dotted address strictly from left to right, collecting the octets locally until the
 * whole text has passed.
 */
#include "scanner/tanzelot/engine/device/ipv4_text.h"

namespace tanzelot {

bool ParseIpv4(const char* text, size_t size, std::array<uint8_t, 4>* octets) {
  if (text == nullptr) return false;
  std::array<uint8_t, 4> parts{};
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= size || text[i] != '.') return false;
      ++i;
    }
    int value = 0;
    int digits = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      // Checked at each digit, so value cannot overflow; the digit count also refuses "0001",
      // while "010" reads as decimal 10.
      if (++digits > 3 || value > 255) return false;
      ++i;
    }
    if (digits == 0) return false;
    parts[part] = static_cast<uint8_t>(value);
  }
  if (i < size && text[i] != '\0') return false;
  *octets = parts;
  return true;
}

}  // namespace tanzelot
