// The screenshot PNG writer: what it writes is read back by an independent reader
// (png_decode.py: chunk CRCs, zlib with its Adler-32, row filters) and must give the
// same pixels.
#include "testbed/uidriver/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "testbed/uidriver/png_checksums.h"

namespace testbed {
namespace {

RgbImage Pattern(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(x * 7 + y));
      image.pixels.push_back(static_cast<uint8_t>(y * 13 + x * 3));
      image.pixels.push_back(static_cast<uint8_t>((x ^ y) * 5));
    }
  }
  return image;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

// What the reader says of the file: "width height\nhex\n", or its complaint.
std::string Decode(const std::string& path) {
  const std::string command = std::string(TANZ_PYTHON3) + " " + TANZ_PNG_DECODER + " '" + path + "'";
  struct Closer {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
  };
  std::unique_ptr<std::FILE, Closer> pipe(popen(command.c_str(), "r"));
  if (!pipe) return "no reader";
  std::string out;
  char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof(chunk), pipe.get())) > 0) out.append(chunk, n);
  return out;
}

std::string FilePath(const char* name) { return ::testing::TempDir() + "png_writer_test_" + name + ".png"; }

TEST(PngWriter, AnIndependentReaderGetsThePixelsBack) {
  const struct Case {
    const char* name;
    int width;
    int height;
  } kCases[] = {
      {"one_pixel", 1, 1},
      {"odd_width", 3, 5},
      {"one_row", 301, 1},
      // More than 65535 bytes of image data: several stored blocks.
      {"several_blocks", 200, 120},
      // A block boundary falls exactly at the end of the data: 65535 = 1 + 3 * 21844 + ...
      {"tall", 1, 20000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RgbImage image = Pattern(c.width, c.height);
    const std::string path = FilePath(c.name);
    ASSERT_TRUE(WritePngFile(path, image));
    const std::string expected =
        std::to_string(c.width) + " " + std::to_string(c.height) + "\n" + Hex(image.pixels) + "\n";
    EXPECT_EQ(Decode(path), expected);
    std::remove(path.c_str());
  }
}

TEST(PngWriter, RefusesImagesWithoutPixelsOrWithWrongSizes) {
  RgbImage wrongSize = Pattern(4, 4);
  wrongSize.pixels.pop_back();
  RgbImage negative = Pattern(2, 2);
  negative.width = -2;
  negative.height = -2;
  const struct Case {
    const char* name;
    RgbImage image;
  } kCases[] = {
      {"empty", RgbImage{}},
      {"pixels_missing", wrongSize},
      {"negative", negative},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(EncodePng(c.image).empty());
    const std::string path = FilePath(c.name);
    EXPECT_FALSE(WritePngFile(path, c.image));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << "no file for an image that cannot be written";
  }
}

TEST(PngWriter, UnwritablePathFails) {
  EXPECT_FALSE(WritePngFile(::testing::TempDir() + "no/such/folder/x.png", Pattern(2, 2)));
}

// Check values published with the algorithms.
TEST(PngChecksums, KnownValues) {
  const std::string digits = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(digits.data());
  EXPECT_EQ(Crc32(bytes, digits.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(bytes + 4, 5, Crc32(bytes, 4)), 0xCBF43926u) << "continued over two calls";
  const std::string word = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
  // Long runs of 0xFF: the sums must be reduced before they overflow.
  const std::vector<uint8_t> ones(100000, 0xFF);
  uint32_t a = 1, b = 0;
  for (uint8_t v : ones) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(ones.data(), ones.size()), (b << 16) | a);
}

}  // namespace
}  // namespace testbed
