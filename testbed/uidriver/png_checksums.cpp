/*
 * Computes a table-driven CRC-32 and an Adler-32, both able to carry on from an earlier result so
 * that data can be summed in pieces.
 */
#include "testbed/uidriver/png_checksums.h"

#include <array>

namespace testbed {
namespace {

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr uint32_t kAdlerModulus = 65521;
// The most bytes whose sums cannot overflow 32 bits before the modulus is taken.
constexpr size_t kAdlerRun = 5552;

}  // namespace

// Inverting on entry undoes the inversion of the previous return, so a result passed back in
// continues the same sum; with size 0 crc comes back unchanged.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* bytes, size_t size, uint32_t adler) {
  uint32_t a = adler & 0xFFFF;
  uint32_t b = adler >> 16;
  while (size > 0) {
    const size_t run = size < kAdlerRun ? size : kAdlerRun;
    for (size_t i = 0; i < run; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kAdlerModulus;
    b %= kAdlerModulus;
    // The sums are reduced once per run, not per byte, and the last run may be shorter.
    bytes += run;
    size -= run;
  }
  return (b << 16) | a;
}

}  // namespace testbed
