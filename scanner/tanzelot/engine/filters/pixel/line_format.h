#pragma once
// Conversion of one line between the pixel formats 1 (MSB first, set = light), 8
// (grey), 16 (grey, little-endian), 24 (R, G, B) and 48 (three little-endian 16-bit
// channels).
#include <cstddef>
#include <cstdint>

namespace tanzelot {

// Bytes of a line of `width` pixels: (bits x width + 7) / 8, or 0 for a negative width.
size_t LineFormatBytes(int32_t bits, int32_t width);

// Whether ConvertLineFormat has a conversion from sourceBits to destinationBits. A
// caller that fixes both formats for a whole page asks this before the first line.
//   same format: 1, 8, 16, 24, 48
//   to 1:  from 8, 16, 24, 48     to 8:  from 1, 16, 24, 48
//   to 24: from 1, 8, 16, 48      to 48: from 1, 8, 16, 24
// Nothing converts to 16 bits from another format.
bool CanConvertLineFormat(int32_t destinationBits, int32_t sourceBits);

// Converts `width` pixels. Samples are reduced to their high byte (to 8 and 24 bits) or
// widened by x 257 (to 48 bits); grey from colour is the green channel. To 1 bit a bit is
// set when the sample (8 or 16 bits, green for colour) is greater than `threshold`
// compared as unsigned; from 1 bit a set bit gives white, or the low byte of `threshold`
// when converting to 8 bits. `destination` may be `source` itself in every direction.
// 0 on success; 2 for a pair without conversion (destination untouched), a negative
// width, or a missing buffer.
int ConvertLineFormat(int32_t destinationBits, int32_t width, uint8_t* destination,
                      const uint8_t* source, int32_t sourceBits, int32_t threshold);

}  // namespace tanzelot
