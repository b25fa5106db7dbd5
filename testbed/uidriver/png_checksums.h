#pragma once
// The two checksums a PNG file carries: CRC-32 of each chunk (ISO 3309, as in zlib and
// PNG) and Adler-32 of the zlib stream.
#include <cstddef>
#include <cstdint>

namespace testbed {

// Continues a CRC-32 over more bytes; start with 0.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

// Continues an Adler-32 over more bytes; start with 1.
uint32_t Adler32(const uint8_t* bytes, size_t size, uint32_t adler = 1);

}  // namespace testbed
