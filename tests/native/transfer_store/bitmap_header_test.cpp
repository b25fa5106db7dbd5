/*
 * Checks the 40-byte bitmap header and the grey palette behind it against expected bytes. Each
 * test fills a buffer with 0xA5, lets the engine write into it, then checks the fields and also
 * the bytes after them, so a write past the end shows. SetGrayPalette receives only the header
 * pointer, so InitBitmapInfoHeader has to run first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "scanner/tanzelot/engine/transfer/image_store.h"

namespace {

// Little-endian whatever the host's order. The top byte is widened before the shift because 0x80
// << 24 does not fit a signed int.
uint32_t Get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

TEST(BitmapHeaderTest, FieldsFollowSizeBitsAndResolution) {
  struct Case {
    int32_t width, height;
    int dpi, bits;
    uint32_t sizeImage, pelsPerMetre, colours;
  } const kCases[] = {
      {10, 5, 300, 1, 4 * 5, 11811, 2},    // 300 x 1000 / 25.4 = 11811.02
      {13, 7, 254, 24, 40 * 7, 10000, 0},  // exactly 10000, not 9999
      {3, 2, 600, 8, 4 * 2, 23622, 256},
      {1, 1, 72, 16, 4, 2834, 0},
      {7, 3, 0, 48, 44 * 3, 0, 0},
      {5, 1, 100, 4, 4, 3937, 16},
      // larger than the field: "work it out" instead of a truncated size
      {100000, 100000, 1200, 48, 0, 47244, 0},
  };
  // sizeImage is the row padded to 4 bytes times the height: 13 pixels of 24 bits take 39 bytes,
  // padded to 40, times 7. Pixels per metre are cut, not rounded: 72 dpi gives 2834.6, stored as
  // 2834.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.bits << " bits");
    uint8_t header[40 + 8];
    std::memset(header, 0xA5, sizeof header);
    tanzelot::InitBitmapInfoHeader(c.width, c.dpi, c.height, c.bits, header);
    EXPECT_EQ(Get32(header), 40u);
    EXPECT_EQ(Get32(header + 4), static_cast<uint32_t>(c.width));
    EXPECT_EQ(Get32(header + 8), static_cast<uint32_t>(c.height));
    EXPECT_EQ(Get16(header + 12), 1);
    EXPECT_EQ(Get16(header + 14), c.bits);
    EXPECT_EQ(Get32(header + 16), 0u);
    EXPECT_EQ(Get32(header + 20), c.sizeImage);
    EXPECT_EQ(Get32(header + 24), c.pelsPerMetre);
    EXPECT_EQ(Get32(header + 28), c.pelsPerMetre);
    EXPECT_EQ(Get32(header + 32), c.colours);
    EXPECT_EQ(Get32(header + 36), 0u);
    for (size_t i = 40; i < sizeof header; ++i) EXPECT_EQ(header[i], 0xA5) << "written past the header at " << i;
  }
}

TEST(BitmapHeaderTest, GreyPaletteSpansBlackToWhite) {
  struct Case {
    int bits;
    int entries;
  } const kCases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {48, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(tanzelot::PaletteEntriesOf(c.bits), c.entries);
    uint8_t header[40 + 4 * 256 + 4];
    std::memset(header, 0xA5, sizeof header);
    tanzelot::InitBitmapInfoHeader(4, 300, 4, c.bits, header);
    tanzelot::SetGrayPalette(header);
    for (int i = 0; i < c.entries; ++i) {
      // At 4 bits the levels rise by 17 (0, 17, ... 255). Without entries the loop body never
      // runs, so the divisor is never -1.
      const uint8_t level = static_cast<uint8_t>(i * 255 / (c.entries - 1));
      const uint8_t want[4] = {level, level, level, 0};
      EXPECT_EQ(std::memcmp(header + 40 + 4 * i, want, 4), 0) << "entry " << i;
    }
    if (c.entries) {
      EXPECT_EQ(header[40], 0);
      EXPECT_EQ(header[40 + 4 * (c.entries - 1)], 0xFF);
    }
    for (size_t i = 40 + 4 * static_cast<size_t>(c.entries); i < sizeof header; ++i) {
      ASSERT_EQ(header[i], 0xA5) << "written past the palette at " << i;
    }
  }
}

}  // namespace
