// The logo file check: only BMP files whose header, colour table and pixel rows lie
// inside the file reach the drawing calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "fax/coverprint/logo_bitmap.h"

namespace fax {
namespace {

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

struct Bmp {
  std::int32_t width = 2;
  std::int32_t height = 2;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSizeField = 0;
  std::uint32_t coloursUsed = 0;
  std::size_t tableBytes = 0;  // colour table (or masks) written after the info header
  std::size_t gapBytes = 0;    // bytes between the table and the pixels
  std::size_t pixelBytes = 16;
  std::uint32_t headerSize = 40;
  char magic0 = 'B', magic1 = 'M';
};

// A file laid out as the fields say; the file header's pixel offset is left bogus (0),
// since the pixels are found from the end of the file.
std::vector<std::uint8_t> MakeFile(const Bmp& b) {
  std::vector<std::uint8_t> f(14 + 40 + b.tableBytes + b.gapBytes + b.pixelBytes, 0);
  f[0] = static_cast<std::uint8_t>(b.magic0);
  f[1] = static_cast<std::uint8_t>(b.magic1);
  Put32(f, 2, static_cast<std::uint32_t>(f.size()));
  Put32(f, 14, b.headerSize);
  Put32(f, 18, static_cast<std::uint32_t>(b.width));
  Put32(f, 22, static_cast<std::uint32_t>(b.height));
  f[26] = 1;
  f[28] = static_cast<std::uint8_t>(b.bits);
  Put32(f, 30, b.compression);
  Put32(f, 34, b.imageSizeField);
  Put32(f, 46, b.coloursUsed);
  // Pixels are 0xAB so that the test can see where they start.
  for (std::size_t i = f.size() - b.pixelBytes; i < f.size(); ++i) f[i] = 0xAB;
  return f;
}

struct Case {
  const char* name;
  Bmp bmp;
  std::size_t cutTo = 0;  // truncate the file to this size (0: keep)
  bool accepted;
  std::size_t pixelOffset = 0;  // inside the block (file minus 14 bytes)
  std::size_t imageSize = 0;
};

Bmp With(Bmp b, void (*change)(Bmp&)) {
  change(b);
  return b;
}

const Case kCases[] = {
    // accepted
    {"rgb24_2x2", {}, 0, true, 40, 16},
    {"size0_pixels_end_file_8bit", With({}, [](Bmp& b) { b = {3, 2, 8, 0, 0, 0, 1024, 0, 8}; }), 0, true, 1064, 8},
    {"size0_after_gap_takes_last_bytes", With({}, [](Bmp& b) { b = {3, 2, 8, 0, 0, 0, 1024, 100, 8}; }), 0, true, 1164, 8},
    {"one_bit_33_wide_rows_of_8", With({}, [](Bmp& b) { b = {33, 1, 1, 0, 0, 0, 8, 0, 8}; }), 0, true, 48, 8},
    {"top_down", With({}, [](Bmp& b) { b.height = -2; }), 0, true, 40, 16},
    {"stated_size_above_rows", With({}, [](Bmp& b) { b.imageSizeField = 20; b.pixelBytes = 20; }), 0, true, 40, 20},
    {"palette_of_2_used", With({}, [](Bmp& b) { b = {4, 1, 8, 0, 0, 2, 8, 0, 4}; }), 0, true, 48, 4},
    {"bitfields_16", With({}, [](Bmp& b) { b = {2, 2, 16, 3, 0, 0, 12, 0, 8}; }), 0, true, 52, 8},
    {"rgb32", With({}, [](Bmp& b) { b = {2, 1, 32, 0, 0, 0, 0, 0, 8}; }), 0, true, 40, 8},
    // the rows need 8 bytes at 1 bit x 33: a file with 4 would be read past its end
    {"one_bit_33_wide_short_rows", With({}, [](Bmp& b) { b = {33, 1, 1, 0, 0, 0, 8, 0, 4}; }), 0, false},
    {"one_bit_33_wide_stated_4", With({}, [](Bmp& b) { b = {33, 1, 1, 0, 4, 0, 8, 0, 4}; }), 0, false},
    // sizes that do not fit the file
    {"bogus_size_beyond_file", With({}, [](Bmp& b) { b.imageSizeField = 0xFFFFFFF0u; }), 0, false},
    {"size_reaching_into_colour_table", With({}, [](Bmp& b) { b = {3, 2, 8, 0, 1030, 0, 1024, 0, 8}; }), 0, false},
    {"truncated_pixels", {}, 14 + 40 + 10, false},
    {"truncated_info_header", {}, 14 + 20, false},
    {"file_header_only", {}, 14, false},
    {"colour_table_missing", With({}, [](Bmp& b) { b = {3, 2, 8, 0, 0, 0, 0, 0, 8}; }), 0, false},
    {"colours_used_huge", With({}, [](Bmp& b) { b.coloursUsed = 0xFFFFFFFFu; }), 0, false},
    {"bitfields_without_masks", With({}, [](Bmp& b) { b = {2, 2, 16, 3, 0, 0, 0, 0, 8}; }), 0, false},
    // fields the drawing cannot take
    {"not_bm", With({}, [](Bmp& b) { b.magic1 = 'A'; }), 0, false},
    {"width_0", With({}, [](Bmp& b) { b.width = 0; }), 0, false},
    {"width_negative", With({}, [](Bmp& b) { b.width = -2; }), 0, false},
    {"height_0", With({}, [](Bmp& b) { b.height = 0; }), 0, false},
    {"height_most_negative", With({}, [](Bmp& b) { b.height = INT32_MIN; }), 0, false},
    {"bits_2", With({}, [](Bmp& b) { b.bits = 2; }), 0, false},
    {"bits_0", With({}, [](Bmp& b) { b.bits = 0; }), 0, false},
    {"run_length_8", With({}, [](Bmp& b) { b = {2, 2, 8, 1, 8, 0, 1024, 0, 8}; }), 0, false},
    {"core_header_12", With({}, [](Bmp& b) { b.headerSize = 12; }), 0, false},
    {"header_size_beyond_file", With({}, [](Bmp& b) { b.headerSize = 4000; }), 0, false},
    {"width_times_rows_overflow_32_bits", With({}, [](Bmp& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; }), 0, false},
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LogoBitmapCheck : public ::testing::TestWithParam<Case> {};

TEST_P(LogoBitmapCheck, AcceptsOnlyDrawableFiles) {
  const Case& c = GetParam();
  std::vector<std::uint8_t> file = MakeFile(c.bmp);
  if (c.cutTo != 0) file.resize(c.cutTo);
  const std::optional<LogoBitmap> logo = CheckLogoBitmap(file.data(), file.size());
  ASSERT_EQ(logo.has_value(), c.accepted);
  if (!c.accepted) return;
  EXPECT_EQ(logo->pixelOffset, c.pixelOffset);
  EXPECT_EQ(logo->imageSize, c.imageSize);
  ASSERT_EQ(logo->block.size(), file.size() - 14);
  EXPECT_EQ(logo->pixelOffset + logo->imageSize, logo->block.size());
  EXPECT_EQ(logo->block[logo->pixelOffset], 0xAB);
  EXPECT_EQ(Get32(logo->block, 20), c.imageSize) << "the header carries the image size used";
  EXPECT_EQ(logo->width, c.bmp.width);
  EXPECT_EQ(logo->height, c.bmp.height < 0 ? -c.bmp.height : c.bmp.height);
}

INSTANTIATE_TEST_SUITE_P(Files, LogoBitmapCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(LogoBitmapStride, RowsArePaddedTo32Bits) {
  EXPECT_EQ(BitmapStride(33, 1), 8u);
  EXPECT_EQ(BitmapStride(3, 4), 4u);
  EXPECT_EQ(BitmapStride(3, 24), 12u);
  EXPECT_EQ(BitmapStride(0x7FFFFFFF, 32), 0x1FFFFFFFCull) << "computed in 64 bits";
}

TEST(LogoBitmapCheck, NullOrEmptyInputGivesNothing) {
  EXPECT_FALSE(CheckLogoBitmap(nullptr, 0).has_value());
  const std::uint8_t bm[] = {'B', 'M'};
  EXPECT_FALSE(CheckLogoBitmap(bm, sizeof bm).has_value());
}

}  // namespace
}  // namespace fax
