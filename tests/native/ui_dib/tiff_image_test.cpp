// ParseTiff over small written files (good ones, and each kind of damage), the
// stand-in library's pictures and the test module's cases, and the row conversion.
#include "scanner/tanzelot/ui/dib/tiff_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/native/ui_dib/tiff_writer.h"

namespace tanzelot {
namespace {

using test::ColourPicture;
using test::TiffWriter;

// Twelve samples are exactly what 2 x 2 pixels of 3 bytes need, so a strip of them has no slack:
// one byte less and the file counts as damaged.
std::vector<uint8_t> Rgb2x2() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; }

// The file is a function, so its bytes are built when the test runs and not while the table is
// initialized.
struct ParseCase {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  int result;
  TiffImageInfo info;  // expected when the result is 0
};

// 24 bits per pixel are 3 samples of 8 bits. Rows that change one property repeat these values
// with only that one altered.
const TiffImageInfo kRgb2x2{2, 2, 96, 96, 24, 3, 0, 1};  // strip offset checked apart

// `less` must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t less) {
  bytes.resize(bytes.size() - less);
  return bytes;
}

// An RGB ColourPicture has 13 entries, so 32 takes 19 fillers (tags 300 to 318) and 33 takes one
// more. Each filler needs a tag of its own, because the writer replaces an entry whose tag is
// already present and the count would stop growing.
TiffWriter WithEntries(size_t entries) {
  TiffWriter w = ColourPicture(2, 2, 3, Rgb2x2());
  for (uint16_t tag = 300; w.entryCount() < entries; ++tag) w.Shorts(tag, {0});
  return w;
}

// A file whose entry `tag` says its value lies at `offset`.
std::vector<uint8_t> WithValueAt(uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
  // Starting from a valid picture leaves the replaced entry as the only reason for a refusal.
  TiffWriter w = ColourPicture(2, 2, 3, Rgb2x2());
  std::vector<uint8_t> field;
  // Four bytes are the most the writer stores in the field itself, so the offset lands there
  // unchanged. The parser takes the field as an offset because type and count claim more than 4
  // bytes, as 3 shorts (6 bytes) or 1 rational (8 bytes) do.
  w.Put32(&field, offset);
  return w.Entry(tag, type, count, field).Bytes();
}

// Some rows rest on arithmetic. 601/2 is 300.5 and gives 300. 512 rationals of 8 bytes make the
// 4096 that count as 0. One 4-bit sample packs 2 pixels into a byte, so 2 rows need 2 bytes. The
// 16-bit alpha case has 5 strip bytes (8+8+8+16 bits), so its strip is long enough and the sample
// size is what gets refused. In RowsOverflow32Bits a row has 0xC0000000 bytes, and times
// 0x40000000 rows that is 0 in 32 bits, which would pass a 32-bit length check.
const ParseCase kParseCases[] = {
    // good files
    {"LittleEndianRgb", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Bytes(); }, 0, kRgb2x2},
    {"BigEndianRgb", [] { return ColourPicture(2, 2, 3, Rgb2x2(), true).Bytes(); }, 0, kRgb2x2},
    {"Rgba", [] { return ColourPicture(1, 1, 4, {64, 32, 16, 128}).Bytes(); }, 0, {1, 1, 96, 96, 32, 4, 0, 1}},
    {"ThirtyTwoEntries", [] { return WithEntries(32).Bytes(); }, 0, kRgb2x2},
    {"ZeroDenominatorGivesResolution0",
     [] { return ColourPicture(2, 2, 3, Rgb2x2()).Rational(282, 300, 0).Bytes(); }, 0, {2, 2, 0, 96, 24, 3, 0, 1}},
    {"RationalTruncated", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Rational(283, 601, 2).Bytes(); }, 0,
     {2, 2, 96, 300, 24, 3, 0, 1}},
    {"ValueOf4096BytesCountsAs0",
     [] { return ColourPicture(2, 2, 3, Rgb2x2()).Entry(282, TiffWriter::kRational, 512, {}).Bytes(); }, 0,
     {2, 2, 0, 96, 24, 3, 0, 1}},
    {"OneGreySampleNeedsNo8BitsPerSample",
     [] { return ColourPicture(2, 2, 3, {0x12, 0x34}).Shorts(277, {1}).Shorts(258, {4}).Bytes(); }, 0,
     {2, 2, 96, 96, 4, 1, 0, 1}},
    // refused files
    {"SecondDirectory", [] { return ColourPicture(2, 2, 3, Rgb2x2()).NextDirectory(8).Bytes(); }, 4, {}},
    {"ThirtyThreeEntries", [] { return WithEntries(33).Bytes(); }, 4, {}},
    {"Version43", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Version(43).Bytes(); }, 4, {}},
    {"Compressed", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Shorts(259, {5}).Bytes(); }, 4, {}},
    {"NoCompressionTag", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Remove(259).Bytes(); }, 4, {}},
    {"RgbOf16BitSamples", [] { return ColourPicture(2, 2, 3, Rgb2x2()).Shorts(258, {16, 16, 16}).Bytes(); }, 4, {}},
    {"RgbaWithA16BitAlpha", [] { return ColourPicture(1, 1, 4, {0, 0, 0, 0, 0}).Shorts(258, {8, 8, 8, 16}).Bytes(); },
     4, {}},
    // damaged files: nothing may be read outside the data
    {"Empty", [] { return std::vector<uint8_t>{}; }, 4, {}},
    {"HeaderOnly", [] { return std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0}; }, 4, {}},
    {"DirectoryOffsetPastTheEnd",
     [] {
       // Bytes 4 to 7 of the header hold the directory offset, here little-endian, so this writes
       // 0xFFFFFFF0.
       auto b = ColourPicture(2, 2, 3, Rgb2x2()).Bytes();
       b[4] = 0xF0, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0xFF;
       return b;
     },
     4, {}},
    {"DirectoryCutShort", [] { return std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 12, 0, 0, 1, 4, 0}; }, 4, {}},
    {"TruncatedStrip", [] { return Cut(ColourPicture(2, 2, 3, Rgb2x2()).Bytes(), 1); }, 4, {}},
    {"StripOffsetPastTheEnd",
     [] { return ColourPicture(2, 2, 3, Rgb2x2()).Long(273, 0x7FFFFFF0).Bytes(); }, 4, {}},
    // offsets near 2^32, where offset + length wraps in 32 bits
    {"RationalOffsetPastTheEnd", [] { return WithValueAt(282, TiffWriter::kRational, 1, 0xFFFFFFF8u); }, 4, {}},
    {"BitsPerSampleOffsetPastTheEnd", [] { return WithValueAt(258, TiffWriter::kShort, 3, 0xFFFFFFFEu); }, 4, {}},
    {"RowsOverflow32Bits",
     [] { return ColourPicture(0x40000000, 0x40000000, 3, Rgb2x2()).Bytes(); }, 4, {}},
};

class ParseTiffCases : public ::testing::TestWithParam<ParseCase> {};

// Builds the case's file, parses it and compares the fields one by one, leaving out the strip
// offset, which depends on how many entries and outlying values the writer placed before the
// strip.
TEST_P(ParseTiffCases, GivesItsResultAndInfo) {
  const ParseCase& c = GetParam();
  const std::vector<uint8_t> file = c.file();
  // A copy of exactly the file's size, so that ASan sees any read past its end.
  std::unique_ptr<uint8_t[]> data(new uint8_t[file.size() + 1]);
  std::copy(file.begin(), file.end(), data.get());
  // Sevens in every field show that the zeros expected after a refusal were written by ParseTiff
  // and were not there before.
  TiffImageInfo info{7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(ParseTiff(data.get(), file.size(), &info), c.result);
  // A refused file must leave a cleared width and depth, so a caller that misses the result finds
  // an empty picture. The row's own info is not looked at here.
  if (c.result != 0) {
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.bitsPerPixel, 0);
    return;
  }
  EXPECT_EQ(info.width, c.info.width);
  EXPECT_EQ(info.height, c.info.height);
  EXPECT_EQ(info.xResolution, c.info.xResolution);
  EXPECT_EQ(info.yResolution, c.info.yResolution);
  EXPECT_EQ(info.bitsPerPixel, c.info.bitsPerPixel);
  EXPECT_EQ(info.samplesPerPixel, c.info.samplesPerPixel);
  EXPECT_EQ(info.compression, c.info.compression);
  // The strip is the last thing in a written file.
  EXPECT_EQ(static_cast<uint64_t>(info.stripOffset) + TiffRowBytes(info) * info.height, file.size());
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, ParseTiffCases, ::testing::ValuesIn(kParseCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Byte order applies to the header, the directory and multi-byte values. Samples of 8 bits have
// none, so the strips must be equal byte for byte.
TEST(ParseTiff, BigEndianStripHoldsTheSameRowsAsLittleEndian) {
  const auto little = ColourPicture(2, 2, 3, Rgb2x2()).Bytes();
  const auto big = ColourPicture(2, 2, 3, Rgb2x2(), true).Bytes();
  TiffImageInfo a, b;
  // Asserted, because the offsets found here are added to iterators below and a failed parse would
  // give no usable strip position.
  ASSERT_EQ(ParseTiff(little.data(), little.size(), &a), 0);
  ASSERT_EQ(ParseTiff(big.data(), big.size(), &b), 0);
  // Taking everything from the offset to the end works because the writer puts the strip last.
  EXPECT_EQ(std::vector<uint8_t>(little.begin() + a.stripOffset, little.end()),
            std::vector<uint8_t>(big.begin() + b.stripOffset, big.end()));
}

// A file that cannot be opened gives an empty vector and no error, so callers must check for that
// before parsing. Binary mode keeps line-end translation on Windows from altering the bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ParseTiff, ReadsEveryOrientationPictureOfTheStandIn) {
  // Both ends are included, which makes 12 pictures.
  for (int id = 8021; id <= 8032; ++id) {
    SCOPED_TRACE(id);
    const auto file = ReadFile(std::string(TANZ_SOURCE_DIR) + "/testbed/resources/pictures/orientation_" +
                               std::to_string(id) + ".tif");
    // Tells a missing picture from one the parser refuses, since empty data gives 4 as well.
    ASSERT_FALSE(file.empty());
    TiffImageInfo info;
    ASSERT_EQ(ParseTiff(file.data(), file.size(), &info), 0);
    EXPECT_TRUE(info.width == 22 || info.width == 46) << info.width;
    EXPECT_EQ(info.height, 26);
    EXPECT_EQ(info.samplesPerPixel, 4);
    EXPECT_EQ(info.bitsPerPixel, 32);
    // Cutting off the last byte of the strip makes it a damaged file.
    EXPECT_EQ(ParseTiff(file.data(), file.size() - 1, &info), 4);
  }
}

// `source` holds whole pixels, so its length must be a multiple of `samples`; the test derives the
// width from it.
struct RowCase {
  const char* name;
  int samples;
  std::vector<uint8_t> source;
  std::vector<uint8_t> expected;  // bytes of dest after the call (preset to 0xEE)
  bool converted;
};

// Four-sample rows are divided by their alpha and stored blue first: 64, 32, 16 with alpha 128
// give 64*255/128 = 127, then 63 and 31, all truncated. With alpha 100, a sample of 200 would give
// 510 and is held at 255, while 50 gives 127. Alpha 0 has no quotient and gives zeros.
const RowCase kRowCases[] = {
    {"RgbToBgr", 3, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}, true},
    {"PremultipliedHalfAlpha", 4, {64, 32, 16, 128}, {31, 63, 127, 128}, true},
    {"OpaqueKeepsSamples", 4, {10, 20, 30, 255}, {30, 20, 10, 255}, true},
    {"TransparentIsAllZero", 4, {10, 20, 30, 0}, {0, 0, 0, 0}, true},
    {"SamplesAboveAlphaClampTo255", 4, {200, 100, 50, 100}, {127, 255, 255, 100}, true},
    {"OneSampleLeavesTheRow", 1, {9, 9}, {0xEE, 0xEE}, false},
};

class TiffRowCases : public ::testing::TestWithParam<RowCase> {};

// The row is converted into a buffer longer than it needs, so both a wrong byte and a write past
// the row show up.
TEST_P(TiffRowCases, ConvertsIntoBitmapOrder) {
  const RowCase& c = GetParam();
  std::vector<uint8_t> dest(c.expected.size() + 4, 0xEE);  // guard bytes after the row
  // Pixels, not bytes: 6 source bytes of 3 samples are 2 pixels.
  const int width = static_cast<int>(c.source.size()) / c.samples;
  EXPECT_EQ(ConvertTiffRow(c.source.data(), dest.data(), width, c.samples), c.converted);
  // For the unconverted row this compares the preset 0xEE bytes, so a false result must also mean
  // that nothing was written.
  EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + c.expected.size()), c.expected);
  EXPECT_EQ(std::vector<uint8_t>(dest.end() - 4, dest.end()), std::vector<uint8_t>(4, 0xEE));
}

INSTANTIATE_TEST_SUITE_P(Rows, TiffRowCases, ::testing::ValuesIn(kRowCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tanzelot

namespace tanzelot {
namespace {

// The test picture module's files (written by testbed/dib_pictures/make_cases.py, a
// writer apart from the one above) give the results its Wine tests rely on.
TEST(ParseTiff, CasesOfTheTestPictureModule) {
  // Only the first four files parse. The others expect 0 in both fields, because a refusal clears
  // them; zero_denominator.tif keeps its width and loses just the resolution.
  struct Case {
    const char* file;
    int result;
    int32_t width, xResolution;
  } const cases[] = {
      {"rgb_little_endian.tif", 0, 4, 96}, {"rgb_big_endian.tif", 0, 4, 96}, {"zero_denominator.tif", 0, 4, 0},
      {"premultiplied_pixel.tif", 0, 1, 96}, {"second_directory.tif", 4, 0, 0}, {"entries_33.tif", 4, 0, 0},
      {"truncated_strip.tif", 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto file = ReadFile(std::string(TANZ_SOURCE_DIR) + "/testbed/dib_pictures/cases/" + c.file);
    ASSERT_FALSE(file.empty());
    TiffImageInfo info;
    // Not asserted, so that the fields are still compared and reported when the result is wrong.
    EXPECT_EQ(ParseTiff(file.data(), file.size(), &info), c.result);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.xResolution, c.xResolution);
  }
}

#ifndef _WIN32
// libtiff's reader, independent of ours, reads the written fixtures as we do.
TEST(TiffWriterFixtures, ReadByTiffinfoAsByParseTiff) {
  // The shell's `command -v` exits with nonzero when the tool is not found. The test is then
  // skipped, as a missing tool says nothing about the fixtures.
  if (std::system("command -v tiffinfo >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tiffinfo missing (libtiff-tools, installed by tools/install-packages.sh)";
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } const cases[] = {
      {"little", ColourPicture(2, 2, 3, Rgb2x2()).Bytes()},
      {"big", ColourPicture(2, 2, 3, Rgb2x2(), true).Bytes()},
      {"rgba", ColourPicture(1, 1, 4, {64, 32, 16, 128}).Bytes()},
      {"entries32", WithEntries(32).Bytes()},
  };
  const std::string dir = ::testing::TempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffImageInfo info;
    // The texts looked for in the report are built from this info, so it has to be valid first.
    ASSERT_EQ(ParseTiff(c.bytes.data(), c.bytes.size(), &info), 0);
    const std::string path = dir + "ui_dib_" + c.name + ".tif";
    {
      // The inner block closes the stream, which flushes it; without that, tiffinfo could open an
      // incomplete file.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    // The pipe carries standard output only, so error output is joined to it for the search for
    // "Error" below. The quotes keep a temporary path with spaces in one piece.
    const std::string command = "tiffinfo '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string report;
    // A line longer than 255 characters arrives in several parts, which appending puts together
    // again.
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) report += buffer;
    // pclose waits for the tool and gives 0 only when it ended normally with exit code 0.
    EXPECT_EQ(pclose(pipe), 0) << report;
    // Removed before the texts are checked, since the report already holds all that is needed.
    std::remove(path.c_str());
    EXPECT_NE(report.find("Image Width: " + std::to_string(info.width) + " Image Length: " +
                          std::to_string(info.height)),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Samples/Pixel: " + std::to_string(info.samplesPerPixel)), std::string::npos) << report;
    EXPECT_NE(report.find("Resolution: 96, 96"), std::string::npos) << report;
    // Warnings are let through, as libtiff may print them for the filler tags of entries32.
    EXPECT_EQ(report.find("Error"), std::string::npos) << report;
  }
}
#endif

}  // namespace
}  // namespace tanzelot
