/*
 * Checks a BMP reader and writer, mostly against bytes laid out by hand, so that the two cannot
 * hide a shared mistake by agreeing with each other. The read tests build their files field by
 * field. The damage tests take a file from the writer, prove that it reads, then spoil it and
 * expect a refusal that names the reason. The write tests inspect raw bytes or read the result
 * back. Pixels are looked up with the top row as y = 0 and as red, green, blue, whatever order the
 * file stores.
 */
#include "testbed/imagecheck/bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace imagecheck {
namespace {

// Stores the low byte first, as BMP fields require: 70 becomes 46 00 00 00 in hex. Nothing is
// resized, so at + 3 must already lie inside the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 2 x 2 24-bit file written byte by byte: bottom row first, B, G, R, each row padded
// from 6 to 8 bytes.
std::vector<uint8_t> HandMadeRgb(int32_t heightField) {
  // 14 bytes of file header and 40 of info header make 54; two rows of 8 bytes bring the file to
  // 70.
  std::vector<uint8_t> b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, 70);
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  // The cast keeps the bit pattern, so -2 is stored as 0xFFFFFFFE and reads back as a signed
  // height.
  Put32(b, 22, static_cast<uint32_t>(heightField));
  b[26] = 1;
  b[28] = 24;
  // The two resolutions differ by one so that a reader mixing up the axes is caught.
  Put32(b, 38, 5905);
  Put32(b, 42, 5906);
  const uint8_t stored[2][6] = {{1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}};
  std::memcpy(&b[54], stored[0], 6);
  std::memcpy(&b[62], stored[1], 6);
  return b;
}

TEST(BmpRead, BottomUpRowsComeOutTopDownInRedGreenBlue) {
  const std::vector<uint8_t> file = HandMadeRgb(2);
  BmpImage image;
  std::string error;
  ASSERT_TRUE(ReadBmp(file.data(), file.size(), &image, &error)) << error;
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.bits, 24);
  EXPECT_TRUE(image.storedBottomUp);
  EXPECT_EQ(image.xPelsPerMeter, 5905);
  EXPECT_EQ(image.yPelsPerMeter, 5906);
  // The file's first stored row is the picture's bottom row.
  EXPECT_EQ(image.ColourAt(0, 1), (Rgb{3, 2, 1}));
  EXPECT_EQ(image.ColourAt(1, 1), (Rgb{6, 5, 4}));
  EXPECT_EQ(image.ColourAt(0, 0), (Rgb{13, 12, 11}));
  EXPECT_EQ(image.ColourAt(1, 0), (Rgb{16, 15, 14}));
}

TEST(BmpRead, NegativeHeightIsTopDown) {
  // The stored bytes are those of the bottom-up test and only the sign of the height differs, so
  // the first stored row is now y = 0.
  const std::vector<uint8_t> file = HandMadeRgb(-2);
  BmpImage image;
  std::string error;
  ASSERT_TRUE(ReadBmp(file.data(), file.size(), &image, &error)) << error;
  EXPECT_FALSE(image.storedBottomUp);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.ColourAt(0, 0), (Rgb{3, 2, 1}));
  EXPECT_EQ(image.ColourAt(1, 1), (Rgb{16, 15, 14}));
}

TEST(BmpRead, OneBitColoursComeFromThePalette) {
  // 9 x 1 pixels: two bytes per row, padded to four; palette inverted (0 white).
  std::vector<uint8_t> b(62 + 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, 66);
  // Pixels begin after the 54 header bytes and two palette entries of 4 bytes each.
  Put32(b, 10, 62);
  Put32(b, 14, 40);
  Put32(b, 18, 9);
  Put32(b, 22, 1);
  b[26] = 1;
  b[28] = 1;
  // Three bytes are enough because the fourth byte of an entry is reserved; entry 1 stays all
  // zero, which is black.
  std::memset(&b[54], 0xFF, 3);  // entry 0: white
  b[62] = 0xA0;                  // pixels 0 and 2 set
  b[63] = 0x80;                  // pixel 8 set
  BmpImage image;
  std::string error;
  ASSERT_TRUE(ReadBmp(b.data(), b.size(), &image, &error)) << error;
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  EXPECT_EQ(image.ColourAt(0, 0), black);
  EXPECT_EQ(image.ColourAt(1, 0), white);
  EXPECT_EQ(image.ColourAt(2, 0), black);
  // Pixel 7 is the lowest bit of the first byte and pixel 8 the highest bit of the second, so this
  // pair checks the step between bytes.
  EXPECT_EQ(image.ColourAt(7, 0), white);
  EXPECT_EQ(image.ColourAt(8, 0), black);
}

// Each case damages one field of a valid 8-bit 3 x 2 file.
struct Damage {
  const char* name;
  void (*apply)(std::vector<uint8_t>& file);
  const char* errorPart;
};

// Some rows need care to hit the intended check. rows_missing also corrects the file size field,
// so the short pixel data is what gets reported. most_negative_height uses the one 32-bit height
// that has no positive counterpart.
const Damage kDamages[] = {
    {"signature", [](std::vector<uint8_t>& f) { f[1] = 'N'; }, "signature"},
    {"info_header_size", [](std::vector<uint8_t>& f) { Put32(f, 14, 108); }, "info header size"},
    {"planes", [](std::vector<uint8_t>& f) { f[26] = 2; }, "planes"},
    {"bit_count_16", [](std::vector<uint8_t>& f) { f[28] = 16; }, "bit count"},
    {"compressed", [](std::vector<uint8_t>& f) { Put32(f, 30, 1); }, "compressed"},
    {"zero_width", [](std::vector<uint8_t>& f) { Put32(f, 18, 0); }, "bad size"},
    {"zero_height", [](std::vector<uint8_t>& f) { Put32(f, 22, 0); }, "bad size"},
    {"huge_width", [](std::vector<uint8_t>& f) { Put32(f, 18, 0x7FFFFFFF); }, "bad size"},
    {"most_negative_height", [](std::vector<uint8_t>& f) { Put32(f, 22, 0x80000000u); }, "bad size"},
    {"image_size_field", [](std::vector<uint8_t>& f) { Put32(f, 34, 9); }, "image size field"},
    {"palette_size_field", [](std::vector<uint8_t>& f) { Put32(f, 46, 16); }, "palette size field"},
    {"pixel_offset", [](std::vector<uint8_t>& f) { Put32(f, 10, 54); }, "pixel offset"},
    {"file_size_field", [](std::vector<uint8_t>& f) { Put32(f, 2, 100); }, "file size field"},
    {"rows_missing", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); Put32(f, 2, static_cast<uint32_t>(f.size())); },
     "pixel data short"},
    {"headers_cut", [](std::vector<uint8_t>& f) { f.resize(40); }, "too short"},
};

class BmpDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(BmpDamage, IsRefusedWithTheReason) {
  const uint8_t rows[2][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  std::vector<uint8_t> file = MakeBmp(3, 2, 8, 150, &rows[0][0], 4, false);
  ASSERT_FALSE(file.empty());
  BmpImage image;
  std::string error;
  // Without this step a refusal below could come from the starting file and not from the damage.
  ASSERT_TRUE(ReadBmp(file.data(), file.size(), &image, &error)) << error;
  GetParam().apply(file);
  // The successful read left width 3 behind; clearing it is what gives the final check for width 0
  // a meaning.
  image = BmpImage();
  EXPECT_FALSE(ReadBmp(file.data(), file.size(), &image, &error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_EQ(image.width, 0) << "a refused file leaves the output untouched";
}

// The names become part of the test names, so they must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fields, BmpDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST(BmpWrite, StoresBottomUpWithTheFieldsOfTheFormat) {
  // 24 bits from red-first rows: 2 x 3, rows 6 bytes, stride 7 in the source.
  const uint8_t rows[3][7] = {{10, 20, 30, 40, 50, 60, 99}, {11, 21, 31, 41, 51, 61, 99}, {12, 22, 32, 42, 52, 62, 99}};
  // The 99 at the end of each source row lies in the stride but outside the pixels, so it must not
  // turn up in the file.
  const std::vector<uint8_t> file = MakeBmp(2, 3, 24, 300, &rows[0][0], 7, true);
  // Each row of 6 bytes is padded to 8, giving 54 + 24 = 78.
  ASSERT_EQ(file.size(), 54u + 3 * 8);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(file[10], 54);
  EXPECT_EQ(file[28], 24);
  // 300 dpi: 300000 / 25.4 = 11811.02 pixels per metre.
  EXPECT_EQ(file[38] | (file[39] << 8), 11811);
  // First stored row = bottom source row, blue first; padding zero.
  const uint8_t bottom[8] = {32, 22, 12, 62, 52, 42, 0, 0};
  EXPECT_EQ(0, std::memcmp(&file[54], bottom, 8));
  const uint8_t top[8] = {30, 20, 10, 60, 50, 40, 0, 0};
  EXPECT_EQ(0, std::memcmp(&file[54 + 16], top, 8));
}

TEST(BmpWrite, GreyAndOneBitGetARampPaletteAndReadBack) {
  struct Case {
    int bits;
    int32_t width;
  } const kCases[] = {{1, 11}, {8, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    const size_t stride = 8;
    // Width 11 uses only 2 of the 8 stride bytes and width 5 only 5, so stepping by row size
    // instead of stride would read the wrong levels.
    std::vector<uint8_t> rows(stride * 3);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + 5);
    const std::vector<uint8_t> file = MakeBmp(c.width, 3, c.bits, 150, rows.data(), stride, true);
    BmpImage image;
    std::string error;
    ASSERT_TRUE(ReadBmp(file.data(), file.size(), &image, &error)) << error;
    ASSERT_EQ(image.palette.size(), c.bits == 1 ? 2u : 256u);
    EXPECT_EQ(image.palette.front(), (Rgb{0, 0, 0}));
    EXPECT_EQ(image.palette.back(), (Rgb{255, 255, 255}));
    if (c.bits == 8) {
      EXPECT_EQ(image.palette[128], (Rgb{128, 128, 128}));
    }
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const uint8_t* src = &rows[static_cast<size_t>(y) * stride];
        // The ramp palette makes the colour equal to the stored value at 8 bits, and turns a set
        // bit into 255 at 1 bit.
        const uint8_t level = c.bits == 8 ? src[x] : ((src[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
        ASSERT_EQ(image.ColourAt(x, y), (Rgb{level, level, level})) << x << "," << y;
      }
    }
  }
}

TEST(BmpWrite, RefusesWhatItCannotWrite) {
  const uint8_t rows[16] = {};
  // An empty vector is how MakeBmp reports failure. In the stride case, four 24-bit pixels need 12
  // bytes but the stride is 8.
  EXPECT_TRUE(MakeBmp(2, 2, 16, 150, rows, 8, false).empty());
  EXPECT_TRUE(MakeBmp(0, 2, 8, 150, rows, 8, false).empty());
  EXPECT_TRUE(MakeBmp(4, 2, 24, 150, rows, 8, false).empty()) << "stride shorter than a row";
  EXPECT_TRUE(MakeBmp(2, 2, 8, 150, nullptr, 8, false).empty());
}

}  // namespace
}  // namespace imagecheck
