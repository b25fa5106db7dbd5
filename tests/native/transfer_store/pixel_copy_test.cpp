/*
 * Exercises two copy loops, one for single bits and one for pixels of whole bytes. Each test feeds
 * a table of cases through one call and compares the entire destination, so a byte touched outside
 * the walk fails just like a wrong pixel. The source is read forwards; direction and stride vary
 * in the destination.
 */
#include "scanner/tanzelot/engine/transfer/pixel_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PixelCopyTest, CopyBitsWalksBitsAndBytes) {
  struct Case {
    const char* name;
    int count;
    Bytes source;
    size_t destOffset;  // where the walk starts in a 4-byte destination
    uint8_t destMask;
    // With 1 or -1 the mask moves bit by bit along a row; with 2 or -2 it stays and each bit goes
    // to another byte. Backwards from byte 1 at mask 0x40, the first three source bits land on
    // 0x40 and 0x80 there, then on 0x01 of byte 0.
    ptrdiff_t destStep;
    Bytes destBefore, destAfter;
  } const kCases[] = {
      {"forwards across a byte", 10, {0b10110011, 0b01000000}, 0, 0x80, 1, {0, 0, 0, 0}, {0b10110011, 0b01000000, 0, 0}},
      {"forwards from the middle", 4, {0b11110000}, 0, 0x04, 1, {0, 0, 0, 0}, {0b00000111, 0b10000000, 0, 0}},
      {"backwards across a byte", 10, {0b11100000, 0}, 1, 0x40, -1, {0, 0, 0, 0}, {0x01, 0xC0, 0, 0}},
      {"down a column", 2, {0b01000000}, 0, 0x10, 2, {0xFF, 0, 0xFF, 0}, {0xEF, 0, 0xFF, 0}},
      {"up a column", 2, {0b11000000}, 3, 0x01, -2, {0, 0, 0, 0}, {0, 0x01, 0, 0x01}},
      {"clears bits set before", 8, {0b00001111}, 0, 0x80, 1, {0xFF, 0xFF, 0, 0}, {0x0F, 0xFF, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes dest = c.destBefore;
    tanzelot::CopyBits(c.count, dest.data() + c.destOffset, c.source.data(), 1, c.destMask, c.destStep, 0x80);
    EXPECT_EQ(dest, c.destAfter);
  }
}

TEST(PixelCopyTest, CopyPixelsStepsAndSwaps) {
  struct Case {
    const char* name;
    int bits;
    int count;
    Bytes source;
    size_t destOffset;
    ptrdiff_t destStep;
    // Matters at 24 and 48 bits only: the 16-bit case sets it and its bytes stay in order. At 48
    // bits whole two-byte samples change places.
    bool swap;
    Bytes destAfter;  // destination starts as 0xEE
  } const kCases[] = {
      {"block copy", 8, 3, {1, 2, 3}, 0, 1, false, {1, 2, 3, 0xEE, 0xEE, 0xEE}},
      {"backwards", 8, 3, {1, 2, 3}, 2, -1, false, {3, 2, 1, 0xEE, 0xEE, 0xEE}},
      {"16-bit column", 16, 2, {1, 2, 3, 4}, 0, 4, true, {1, 2, 0xEE, 0xEE, 3, 4}},
      {"24-bit swapped", 24, 2, {1, 2, 3, 4, 5, 6}, 0, 3, true, {3, 2, 1, 6, 5, 4}},
      {"24-bit kept", 24, 2, {1, 2, 3, 4, 5, 6}, 3, -3, false, {4, 5, 6, 1, 2, 3}},
      {"48-bit swapped", 48, 1, {1, 2, 3, 4, 5, 6}, 0, 6, true, {5, 6, 3, 4, 1, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes dest(6, 0xEE);
    const ptrdiff_t pixelBytes = c.bits / 8;
    tanzelot::CopyPixels(c.bits, c.source.data(), c.count, dest.data() + c.destOffset, c.destStep, pixelBytes, c.swap);
    EXPECT_EQ(dest, c.destAfter);
  }
}

}  // namespace
