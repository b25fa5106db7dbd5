// Debug image files: the header of each depth byte for byte, padding at close, refused
// requests that leave no file, sizes beyond a SHORT, and writes that fail midway.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/debugdump/debug_tiff_dump.h"
#include "scanner/tanzelot/engine/debugdump/tiff_input_dump.h"
#include "tests/native/debugdump/tiff_fixture.h"
#if defined(__GLIBC__)
#include "tests/native/debugdump/failing_stream.h"
#endif

namespace tanzelot {
namespace {

using dumptest::FileExists;
using dumptest::ReadFile;

class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = dumptest::MakeScratchFolder("dump"); }
  void TearDown() override {
    // Runs after tests that already closed the dump as well, so a second close has to work. An
    // open file must be gone before its folder is removed.
    CloseDumpFile(&dump_);
    dumptest::RemoveFolder(folder_);
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

  std::string folder_;
  DebugTiffDump dump_{};
};

// Golden headers written out entry by entry from the file layout.
struct Row {
  uint16_t tag, type;
  uint32_t count, value;
};

// Builds the 148 bytes that precede the pixels: 8 of file header, 2 of entry count, 10 entries of
// 12, 4 for the next directory, 6 of sample depths and 8 of resolution. The depths therefore land
// at 10 + 120 + 4 = 134 and the resolution at 140, the offsets the rows refer to. Passing other
// than ten rows or three depths would shift them.
std::vector<uint8_t> Golden(const std::vector<Row>& rows, std::vector<uint16_t> bitsAt134, uint32_t dpi) {
  std::vector<uint8_t> h = {'I', 'I', 42, 0, 8, 0, 0, 0, 10, 0};
  auto u16 = [&](uint32_t v) { h.push_back(v & 0xFF); h.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h.push_back((v >> (8 * i)) & 0xFF); };
  for (const Row& r : rows) {
    u16(r.tag);
    u16(r.type);
    u32(r.count);
    u32(r.value);
  }
  // A next-directory offset of zero ends the chain: the file holds one image.
  u32(0);
  for (uint16_t b : bitsAt134) u16(b);
  // The resolution is a fraction, dpi over 1, and the entries 282 and 283 both point at this one
  // copy.
  u32(dpi);
  u32(1);
  return h;
}

struct HeaderCase {
  const char* name;
  int32_t bits;
  std::vector<uint8_t> golden;
};

// The expected headers of a 20 x 3 image at 300 dpi. A single sample keeps its depth inside entry
// 258; three 16-bit depths need six bytes, more than the four of the value field, so the colour
// case stores the offset 134 there. The 148 in entry 273 is where the pixels begin.
std::vector<HeaderCase> HeaderCases() {
  return {
      {"one_bit", 1,
       Golden({{256, 3, 1, 20}, {257, 3, 1, 3}, {258, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 148},
               {277, 3, 1, 1}, {274, 3, 1, 4}, {282, 5, 1, 140}, {283, 5, 1, 140}, {296, 3, 1, 2}},
              {1, 0, 0}, 300)},
      {"grey", 8,
       Golden({{256, 3, 1, 20}, {257, 3, 1, 3}, {258, 3, 1, 8}, {262, 3, 1, 1}, {273, 4, 1, 148},
               {277, 3, 1, 1}, {274, 3, 1, 4}, {282, 5, 1, 140}, {283, 5, 1, 140}, {296, 3, 1, 2}},
              {8, 0, 0}, 300)},
      {"colour", 24,
       Golden({{256, 3, 1, 20}, {257, 3, 1, 3}, {258, 3, 3, 134}, {262, 3, 1, 2}, {273, 4, 1, 148},
               {277, 3, 1, 3}, {274, 3, 1, 4}, {282, 5, 1, 140}, {283, 5, 1, 140}, {296, 3, 1, 2}},
              {8, 8, 8}, 300)},
  };
}

TEST_F(DumpTest, HeaderOfEachDepthMatchesTheLayout) {
  for (const HeaderCase& c : HeaderCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.golden.size(), 148u);
    const std::string path = Path(c.name);
    ASSERT_EQ(OpenDump(c.bits, &dump_, path.c_str(), 20, 3, 300), 0);
    EXPECT_EQ(CloseDumpFile(&dump_), 0);
    const std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 148u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 148), c.golden);
  }
}

TEST_F(DumpTest, CloseAddsZeroLinesUpToTheHeight) {
  struct Case { int32_t bits, width; } const cases[] = {{1, 13}, {8, 5}, {24, 7}, {48, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string path = Path("padded");
    const std::size_t lineBytes = dumptest::LineBytes(c.width, c.bits);
    ASSERT_EQ(OpenDump(c.bits, &dump_, path.c_str(), c.width, 10, 200), 0);
    EXPECT_EQ(dump_.bytesPerLine, static_cast<int32_t>(lineBytes));
    // A non-zero fill tells the written lines from the zero lines that the close adds.
    std::vector<uint8_t> line(lineBytes, 0xA7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(AppendDumpLine(&dump_, line.data()), 0);
    EXPECT_EQ(dump_.linesWritten, 4);
    EXPECT_EQ(CloseDumpFile(&dump_), 0);
    EXPECT_EQ(dump_.file, nullptr);
    const std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 148 + 10 * lineBytes);
    // At 8 bits and width 5, bytes 148 to 167 hold the four written lines and 168 to 197 the six
    // added ones.
    for (std::size_t i = 148; i < bytes.size(); ++i) {
      ASSERT_EQ(bytes[i], i < 148 + 4 * lineBytes ? 0xA7 : 0) << "byte " << i;
    }
  }
}

TEST_F(DumpTest, LinesBeyondTheHeightAreNotWritten) {
  const std::string path = Path("full");
  ASSERT_EQ(OpenDump(8, &dump_, path.c_str(), 4, 2, 100), 0);
  const uint8_t line[4] = {1, 2, 3, 4};
  // The three surplus lines are dropped, yet the call still returns 0, so a caller cannot tell
  // from the result that a line was left out.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AppendDumpLine(&dump_, line), 0);
  EXPECT_EQ(dump_.linesWritten, 2);
  CloseDumpFile(&dump_);
  EXPECT_EQ(ReadFile(path).size(), 148u + 8u);
}

TEST_F(DumpTest, RefusedRequestsLeaveNoFile) {
  // The two upper size limits concern 32-bit arithmetic: 0x7FFFFFFF pixels of 6 bytes are about
  // 12.9 billion bytes in a line, and 65536 lines of 65536 bytes are exactly 2^32, one more than
  // 32 bits hold.
  struct Case { const char* name; int32_t bits, width, height; } const cases[] = {
      // depths the header cannot describe (the photo format arrives as its code)
      {"zero bits", 0, 8, 8},
      {"two bits", 2, 8, 8},
      {"four bits", 4, 8, 8},
      {"32 bits", 32, 8, 8},
      {"64 bits", 64, 8, 8},
      {"photo format code", static_cast<int32_t>(0x4D4E5048), 8, 8},
      {"negative", -24, 8, 8},
      // sizes
      {"zero width", 8, 0, 8},
      {"negative height", 8, 8, -1},
      {"line past 32 bits", 48, 0x7FFFFFFF, 1},
      {"file past 32 bits", 8, 65536, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("refused");
    EXPECT_EQ(OpenDump(c.bits, &dump_, path.c_str(), c.width, c.height, 300), 2);
    EXPECT_EQ(dump_.file, nullptr);
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_EQ(OpenDump(8, nullptr, Path("x").c_str(), 8, 8, 300), 2);
  EXPECT_EQ(OpenDump(8, &dump_, nullptr, 8, 8, 300), 2);
}

TEST_F(DumpTest, SizesAboveAShortAreWrittenAsLong) {
  // 65535 is the largest size a SHORT holds and 65536 the first that needs a LONG. One bit per
  // pixel keeps the files small.
  struct Case { int32_t width, height; } const cases[] = {{70000, 2}, {3, 65536}, {65535, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string path = Path("large");
    ASSERT_EQ(OpenDump(1, &dump_, path.c_str(), c.width, c.height, 300), 0);
    CloseDumpFile(&dump_);
    const std::vector<uint8_t> h = ReadFile(path);
    ASSERT_GE(h.size(), 148u);
    auto u16 = [&](std::size_t at) { return static_cast<uint32_t>(h[at] | (h[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    // The first entry starts at byte 10 with its type at 12 and its value at 18; the second starts
    // 12 bytes later. A SHORT sits in the low half of the value field, so reading all four bytes
    // also checks that the upper two are zero.
    EXPECT_EQ(u16(12), c.width > 65535 ? 4u : 3u);
    EXPECT_EQ(u32(18), static_cast<uint32_t>(c.width));
    EXPECT_EQ(u16(24), c.height > 65535 ? 4u : 3u);
    EXPECT_EQ(u32(30), static_cast<uint32_t>(c.height));
  }
}

TEST_F(DumpTest, FileThatCannotBeCreatedGivesThree) {
  dump_.linesWritten = 7;
  EXPECT_EQ(OpenDump(8, &dump_, Path("missing/folder.tif").c_str(), 8, 8, 300), 3);
  EXPECT_EQ(dump_.file, nullptr);
}

TEST_F(DumpTest, OpeningAgainClosesThePreviousDumpPadded) {
  const std::string first = Path("first");
  ASSERT_EQ(OpenDump(8, &dump_, first.c_str(), 2, 3, 100), 0);
  // There is no close in between: opening on a struct that still holds a file has to finish that
  // file first, here with three zero lines of 2 bytes.
  ASSERT_EQ(OpenDump(8, &dump_, Path("second").c_str(), 2, 3, 100), 0);
  EXPECT_EQ(ReadFile(first).size(), 148u + 6u);
}

TEST_F(DumpTest, InputDumpRefusesTheTextAndPhotoFormatCodes) {
  const std::string path = Path("input");
  TiffScanInputDump writer(path.c_str());
  EXPECT_EQ(writer.Open(0x4D4E5048u, 8, 2, 300), 2);
  EXPECT_EQ(writer.Open(0x54455854u, 8, 2, 300), 2);
  // Read as a signed 32-bit number this is -8, which must not slip through as a depth of 8.
  EXPECT_EQ(writer.Open(0xFFFFFFF8u, 8, 2, 300), 2);
  EXPECT_FALSE(FileExists(path));
  const uint8_t line[8] = {};
  // Unlike AppendDumpLine past the height, this class reports a line that it does not write.
  EXPECT_NE(writer.AppendLine(line), 0);
  ASSERT_EQ(writer.Open(8, 8, 2, 300), 0);
  EXPECT_EQ(writer.AppendLine(line), 0);
  EXPECT_EQ(writer.AppendLine(line), 0);
  EXPECT_NE(writer.AppendLine(line), 0);  // past the page: not written
  writer.Close();
  EXPECT_EQ(ReadFile(path).size(), 148u + 16u);
}

#if defined(__GLIBC__)
TEST_F(DumpTest, ShortHeaderWriteGivesThreeAndRemovesTheFile) {
  const std::string path = Path("short_header");
  // The limit of 100 bytes falls inside the 148-byte header, so the open fails after the file has
  // been created and has to delete it again.
  dumptest::FailingStreams streams({100, false});
  EXPECT_EQ(OpenDump(24, &dump_, path.c_str(), 8, 8, 300), 3);
  EXPECT_EQ(dump_.file, nullptr);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(DumpTest, FailedLineWritesOnlyStopTheFileGrowing) {
  const std::string path = Path("short_lines");
  {
    // Room for the header, one whole line of 6 bytes and half of the next: the disk is
    // full from the second line on.
    dumptest::FailingStreams streams({148 + 6 + 3, false});
    ASSERT_EQ(OpenDump(8, &dump_, path.c_str(), 6, 5, 300), 0);
    const uint8_t line[6] = {9, 9, 9, 9, 9, 9};
    // All three calls return 0 although just the first line fits; linesWritten tells how many
    // really reached the file.
    EXPECT_EQ(AppendDumpLine(&dump_, line), 0);
    EXPECT_EQ(AppendDumpLine(&dump_, line), 0);
    EXPECT_EQ(AppendDumpLine(&dump_, line), 0);
    EXPECT_EQ(dump_.linesWritten, 1);
    // The close tries to pad the four missing lines and fails as well. A failed write takes none
    // of its bytes, so the file stays at 154 and not at 157.
    CloseDumpFile(&dump_);
  }
  EXPECT_EQ(dump_.file, nullptr);
  EXPECT_EQ(ReadFile(path).size(), 148u + 6u);
}
#endif

#if !defined(_WIN32)
// An independent reader: libtiff's tiffinfo must read every dump the product writes.
TEST_F(DumpTest, TiffinfoReadsTheDumps) {
  if (std::system("command -v tiffinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "tiffinfo is not installed";
  // The tool prints the depth of one sample, so 24 bits show as 8 and 48 as 16.
  struct Case { int32_t bits; const char* samples; } const cases[] = {
      {1, "Bits/Sample: 1"}, {8, "Bits/Sample: 8"}, {16, "Bits/Sample: 16"},
      {24, "Bits/Sample: 8"}, {48, "Bits/Sample: 16"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string path = Path("info.tif");
    const std::string report = Path("info.txt");
    ASSERT_EQ(OpenDump(c.bits, &dump_, path.c_str(), 70000, 3, 300), 0);
    CloseDumpFile(&dump_);
    const std::string command = "tiffinfo '" + path + "' >'" + report + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> text = ReadFile(report);
    const std::string info(text.begin(), text.end());
    EXPECT_NE(info.find("Image Width: 70000 Image Length: 3"), std::string::npos) << info;
    EXPECT_NE(info.find(c.samples), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
  }
}
#endif

}  // namespace
}  // namespace tanzelot
