// The file scanner: what its TIFF reader refuses, its default parameters, page starts
// that fail, dump -> file scanner round trips, 1-bit crops inside a byte, and a page
// through the Type1 stage against the resampler's reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/debugdump/debug_tiff_dump.h"
#include "scanner/tanzelot/engine/debugdump/file_scanner_tiff.h"
#include "scanner/tanzelot/engine/debugdump/small_file.h"
#include "scanner/tanzelot/engine/debugdump/tiff_description.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "tests/native/debugdump/tiff_fixture.h"
#include "tests/native/filters_resample/zoom_reference.h"
#if defined(__GLIBC__)
#include "tests/native/debugdump/failing_stream.h"
#endif

namespace tanzelot {
namespace {

using dumptest::TiffSpec;

class FileScannerTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = dumptest::MakeScratchFolder("filescan"); }
  void TearDown() override { dumptest::RemoveFolder(folder_); }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

  // Builds the file from the spec and returns its path. The default name is shared, so a second
  // call in a test replaces the earlier file.
  std::string Write(const TiffSpec& spec, const char* name = "source.tif") {
    const std::string path = Path(name);
    dumptest::WriteFile(path, dumptest::BuildTiff(spec));
    return path;
  }

  // Opens, reads and closes in one go, whatever the reader answers. -1 marks a file that did not
  // open, so it cannot pass for a status expected in the table.
  int Describe(const std::string& path, TiffDescription* description) {
    std::FILE* file = nullptr;
    if (OpenForRead(path.c_str(), &file) != 0) return -1;
    const int status = ReadTiffDescription(file, description);
    CloseFile(&file);
    return status;
  }

  // A record for the whole file area at the given resolution and format.
  static ScanParameters WholeArea(const TiffSpec& spec, int32_t dpi, uint32_t format) {
    ScanParameters p;
    SetDefaultScanParameters(&p);
    p.paperCode = 0;
    p.areaLeft = p.areaTop = 0.0;
    // Pixels over dots per inch give inches, times 25.4 gives millimetres: 30 pixels at 300 dpi
    // are 2.54 mm. The numerator alone serves as the resolution, so this holds for specs whose
    // denominators are 1.
    p.areaRight = spec.width * 25.4 / spec.xNumerator;
    p.areaBottom = spec.height * 25.4 / spec.yNumerator;
    p.scanDpiX = p.scanDpiY = p.outDpi = dpi;
    p.scanFormat = format;
    return p;
  }

  std::string folder_;
};

// Starts from a default TiffSpec, so a case changes just the fields it names. The parameter is a
// plain function pointer, which means the lambdas passed here must not capture anything.
TiffSpec Spec(void (*change)(TiffSpec*)) {
  TiffSpec spec;
  change(&spec);
  return spec;
}

TEST_F(FileScannerTest, ReaderTakesWhatItNeedsAndRefusesTheRest) {
  struct Case {
    const char* name;
    TiffSpec spec;
    int status;
  };
  // Status 3 means that the 8-byte header could not be read whole; a cut further on, in the
  // directory or the values it points to, gives 2 like other refused content. The limit is 32
  // directory entries: 23 extra ones still pass and 24 do not.
  const Case cases[] = {
      {"grey", Spec([](TiffSpec*) {}), 0},
      {"three samples sum up", Spec([](TiffSpec* s) { s->bitsPerSample = {8, 8, 8}; }), 0},
      {"48 bits", Spec([](TiffSpec* s) { s->bitsPerSample = {16, 16, 16}; }), 0},
      {"32 entries", Spec([](TiffSpec* s) { s->extraEntries = 23; }), 0},
      {"strip past the end is for the page start",
       Spec([](TiffSpec* s) { s->stripOffsetDelta = 1000; }), 0},
      // not a single-image little-endian file
      {"big-endian", Spec([](TiffSpec* s) { s->bigEndian = true; }), 2},
      {"second image", Spec([](TiffSpec* s) { s->nextDirectory = 8; }), 2},
      {"33 entries", Spec([](TiffSpec* s) { s->extraEntries = 24; }), 2},
      // values that would divide by zero or overflow
      {"zero x denominator", Spec([](TiffSpec* s) { s->xDenominator = 0; }), 2},
      {"zero y denominator", Spec([](TiffSpec* s) { s->yDenominator = 0; }), 2},
      {"zero resolution", Spec([](TiffSpec* s) { s->xNumerator = 0; }), 2},
      {"resolution below one", Spec([](TiffSpec* s) { s->yNumerator = 1; s->yDenominator = 2; }), 2},
      {"zero width", Spec([](TiffSpec* s) { s->width = 0; }), 2},
      {"row bytes past 32 bits",
       Spec([](TiffSpec* s) { s->width = 0x7FFFFFFF; s->height = 0; s->pixels = {0}; s->height = 1; s->bitsPerSample = {16, 16, 16}; }), 2},
      // depths the scanner does not read
      {"four bits", Spec([](TiffSpec* s) { s->bitsPerSample = {4}; s->width = 16; }), 2},
      {"32 bits", Spec([](TiffSpec* s) { s->bitsPerSample = {8, 8, 8, 8}; }), 2},
      {"12 bits", Spec([](TiffSpec* s) { s->bitsPerSample = {12}; s->width = 2; }), 2},
      // short files
      {"header cut", Spec([](TiffSpec* s) { s->truncateTo = 6; }), 3},
      {"directory cut", Spec([](TiffSpec* s) { s->truncateTo = 40; }), 2},
      {"rational values cut", Spec([](TiffSpec* s) { s->truncateTo = 126; }), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffDescription description;
    // A marker that no case uses as its width, so a read that reports success without filling the
    // struct shows up.
    description.width = -5;
    EXPECT_EQ(Describe(Write(c.spec), &description), c.status);
    if (c.status == 0) {
      EXPECT_EQ(description.width, c.spec.width);
      EXPECT_EQ(description.height, c.spec.height);
      EXPECT_EQ(description.bits, dumptest::BitsOf(c.spec));
      EXPECT_EQ(description.dpiX, 300);
    }
  }
}

TEST_F(FileScannerTest, DefaultParametersComeFromTheFile) {
  TiffSpec spec;
  spec.width = 60;
  spec.height = 30;
  spec.bitsPerSample = {8, 8, 8};
  spec.xNumerator = 600;  // 600 x 300 dpi: 2.54 mm by 2.54 mm
  WqScanner_FileScanner_Tiff scanner;
  ASSERT_EQ(scanner.SetString(3, 0, Write(spec).c_str(), 0), 0);
  ScanParameters p{};
  ASSERT_EQ(scanner.GetDefaultParameters(&p, 0), 0);
  EXPECT_EQ(p.scanWidth, 60);
  EXPECT_EQ(p.outWidth, 60);
  EXPECT_EQ(p.scanHeight, 30);
  EXPECT_EQ(p.scanDpiX, 600);
  // The output has one resolution for both axes, and it follows the horizontal one of the file.
  EXPECT_EQ(p.outDpi, 600);
  EXPECT_EQ(p.scanDpiY, 300);
  EXPECT_EQ(p.scanFormat, 24u);
  EXPECT_EQ(p.paperCode, 0);
  EXPECT_DOUBLE_EQ(p.areaRight, 2.54);
  EXPECT_DOUBLE_EQ(p.areaBottom, 2.54);

  ScanParameters preview{};
  // Kind 1 uses 150 dpi on both axes: 0.1 inch of page gives 15 pixels by 15 lines.
  ASSERT_EQ(scanner.GetDefaultParameters(&preview, 1), 0);
  EXPECT_EQ(preview.scanDpiY, 150);
  EXPECT_EQ(preview.scanWidth, 15);
  EXPECT_EQ(preview.outHeight, 15);
  ScanParameters fine{};
  // Kind 2 yields 60 by 60, so the vertical resolution rises to 600 as well, above the 300 of the
  // file.
  ASSERT_EQ(scanner.GetDefaultParameters(&fine, 2), 0);
  EXPECT_EQ(fine.scanWidth, 60);
  EXPECT_EQ(fine.scanHeight, 60);
  EXPECT_EQ(scanner.GetDefaultParameters(&fine, 5), 2);
  EXPECT_EQ(scanner.GetDefaultParameters(&fine, -1), 2);

  // A new path takes effect at the next call, so the earlier success is not reused.
  scanner.SetString(3, 0, Path("missing.tif").c_str(), 0);
  EXPECT_EQ(scanner.GetDefaultParameters(&p, 0), 3);
}

TEST_F(FileScannerTest, SourcePathIsCutAndOtherKindsIgnored) {
  WqScanner_FileScanner_Tiff scanner;
  EXPECT_STREQ(scanner.SourcePath(), "c:\\wq_filescan.tif");
  // Kind 3 names the source file; a string of kind 2 leaves the path alone.
  scanner.SetString(2, 0, "other", 0);
  EXPECT_STREQ(scanner.SourcePath(), "c:\\wq_filescan.tif");
  const std::string longPath(700, 'p');
  scanner.SetString(3, 0, longPath.c_str(), 0);
  // An overlong path keeps its first 519 characters, and SourcePath still returns a terminated
  // string.
  EXPECT_EQ(std::string(scanner.SourcePath()), longPath.substr(0, 519));
}

TEST_F(FileScannerTest, PageStartsThatFail) {
  TiffSpec spec;
  spec.width = 30;
  spec.height = 20;
  struct Case {
    const char* name;
    void (*change)(TiffSpec*, ScanParameters*);
    int status;
  };
  // At 300 dpi the area is 2.54 mm wide, so a right edge at 3.54 mm would need about 41 of the 30
  // columns, and 0.05 mm is 0.59 of a column, less than one. Shifting the strip by 7 bytes or
  // cutting the file to 19 of its 20 rows leaves too little pixel data, which the page start
  // already notices before a line is read.
  const Case cases[] = {
      {"crop beyond the right edge", [](TiffSpec*, ScanParameters* p) { p->areaLeft = 1.0; p->areaRight += 1.0; }, 2},
      {"crop beyond the bottom", [](TiffSpec*, ScanParameters* p) { p->areaBottom += 0.5; }, 2},
      {"empty crop", [](TiffSpec*, ScanParameters* p) { p->areaRight = 0.05; }, 2},
      {"zero resolution", [](TiffSpec*, ScanParameters* p) { p->scanDpiX = 0; }, 2},
      {"format without conversion", [](TiffSpec*, ScanParameters* p) { p->scanFormat = 16; }, 2},
      {"zero denominator", [](TiffSpec* s, ScanParameters*) { s->xDenominator = 0; }, 2},
      // 30 inches at 20 million dpi: the line buffer would pass 32 bits
      {"line buffer past 32 bits",
       [](TiffSpec* s, ScanParameters* p) { s->xNumerator = 1; p->areaRight = 30 * 25.4; p->scanDpiX = 20000000; }, 2},
      {"strip past the end of the file", [](TiffSpec* s, ScanParameters*) { s->stripOffsetDelta = 7; }, 3},
      {"rows cut short", [](TiffSpec* s, ScanParameters*) { s->truncateTo = 138 + 30 * 19; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec changed = spec;
    // The record is made from the unchanged spec, so a case that alters the file alone keeps a
    // valid area. The change then gets both to edit.
    ScanParameters p = WholeArea(spec, 300, 8);
    c.change(&changed, &p);
    WqScanner_FileScanner_Tiff scanner;
    scanner.SetString(3, 0, Write(changed).c_str(), 0);
    EXPECT_EQ(scanner.StartPage(&p), c.status);
    uint8_t line[64];
    EXPECT_EQ(scanner.ReadLine(line), 3);  // no page
  }
  WqScanner_FileScanner_Tiff missing;
  missing.SetString(3, 0, Path("missing.tif").c_str(), 0);
  ScanParameters p = WholeArea(spec, 300, 8);
  EXPECT_EQ(missing.StartPage(&p), 3);
}

// Dump -> file scanner gives back the same lines at the file's own resolution.
TEST_F(FileScannerTest, DumpReadsBackLineForLine) {
  struct Case { int32_t bits; uint32_t format; } const cases[] = {
      {1, 1}, {8, 8}, {16, 16}, {24, 24}, {48, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // 21 one-bit pixels occupy 3 bytes with 3 bits left over, so the line does not end on a byte.
    const int32_t width = 21, height = 9;
    const std::size_t lineBytes = dumptest::LineBytes(width, c.bits);
    const std::string path = Path("dump.tif");
    DebugTiffDump dump;
    ASSERT_EQ(OpenDump(c.bits, &dump, path.c_str(), width, height, 200), 0);
    std::vector<std::vector<uint8_t>> lines;
    for (int32_t y = 0; y < height; ++y) {
      std::vector<uint8_t> line(lineBytes);
      // Neighbouring bytes differ by 7 and neighbouring lines by 31, so a line read twice or
      // samples in the wrong order do not go unnoticed.
      for (std::size_t i = 0; i < lineBytes; ++i) line[i] = static_cast<uint8_t>(y * 31 + i * 7 + 3);
      if (c.bits == 1) line.back() &= 0xF8;  // 21 pixels: the last three bits are padding
      AppendDumpLine(&dump, line.data());
      lines.push_back(line);
    }
    // The close has to come before the reading, as it completes and releases the file.
    CloseDumpFile(&dump);

    WqScanner_FileScanner_Tiff scanner;
    scanner.SetString(3, 0, path.c_str(), 0);
    ScanParameters p{};
    // Kind 0 keeps the file's own resolution, so no resampling alters the bytes.
    ASSERT_EQ(scanner.GetDefaultParameters(&p, 0), 0);
    ASSERT_EQ(scanner.StartPage(&p), 0);
    EXPECT_EQ(p.scanWidth, width);
    EXPECT_EQ(p.scanHeight, height);
    for (int32_t y = 0; y < height; ++y) {
      // Eight spare bytes follow the line, and the first of them must keep its 0xEE, which catches
      // a write past the end of the line.
      std::vector<uint8_t> out(lineBytes + 8, 0xEE);
      ASSERT_EQ(scanner.ReadLine(out.data()), 0) << "line " << y;
      if (c.bits == 1) out[lineBytes - 1] &= 0xF8;
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + lineBytes), lines[y]) << "line " << y;
      EXPECT_EQ(out[lineBytes], 0xEE);
    }
    int32_t rows[2] = {-1, -1};
    EXPECT_EQ(scanner.Query(11, 0, rows, sizeof(rows)), 0);
    EXPECT_EQ(rows[0], height);
    EXPECT_EQ(rows[1], height);
    // EndPage hands back the status it was given, so a caller can pass its read result straight
    // through.
    EXPECT_EQ(scanner.EndPage(7), 7);
  }
}

// A 1-bit crop whose left edge is not on a byte starts at that pixel, not at the next byte.
TEST_F(FileScannerTest, OneBitCropStartsInsideAByte) {
  TiffSpec spec;
  spec.width = 32;
  spec.height = 2;
  spec.bitsPerSample = {1};
  spec.xNumerator = spec.yNumerator = 254;  // 10 pixels per millimetre
  spec.pixels = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  // Offsets 0 and 8 lie on a byte edge, 3 and 13 inside a byte; even 13 + 16 = 29 stays within the
  // 32 columns.
  for (int32_t left : {0, 3, 8, 13}) {
    SCOPED_TRACE(left);
    WqScanner_FileScanner_Tiff scanner;
    scanner.SetString(3, 0, Write(spec).c_str(), 0);
    ScanParameters p = WholeArea(spec, 254, 1);
    p.areaLeft = left / 10.0;
    p.areaRight = (left + 16) / 10.0;
    ASSERT_EQ(scanner.StartPage(&p), 0);
    ASSERT_EQ(p.scanWidth, 16);
    for (int row = 0; row < 2; ++row) {
      uint8_t out[2] = {};
      ASSERT_EQ(scanner.ReadLine(out), 0);
      // Packs the row into one word with the leftmost pixel in the top bit.
      const uint32_t word = (static_cast<uint32_t>(spec.pixels[row * 4]) << 24) |
                            (spec.pixels[row * 4 + 1] << 16) | (spec.pixels[row * 4 + 2] << 8) |
                            spec.pixels[row * 4 + 3];
      // The left shift drops the pixels before the crop and the right shift keeps the 16 that
      // follow: for offset 3, 0x12345678 becomes 0x91A2B3C0 and then 0x91A2.
      const uint32_t expected = (word << left) >> 16 & 0xFFFF;
      EXPECT_EQ((out[0] << 8) | out[1], static_cast<int>(expected)) << "row " << row;
    }
  }
}

TEST_F(FileScannerTest, QueriesAnswerLikeAnIdleDevice) {
  WqScanner_FileScanner_Tiff scanner;
  // -7 is the value the variable had before the call: codes 27 and 5 return 0 but write no answer.
  struct Case { int code; int32_t answer; } const cases[] = {
      {2, 5}, {20, 1}, {21, 1}, {23, 1}, {22, 0}, {25, 0}, {27, -7}, {5, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int32_t value = -7;
    EXPECT_EQ(scanner.Query(c.code, 0, &value, sizeof(value)), 0);
    EXPECT_EQ(value, c.answer);
  }
  // Two bytes cannot take the 32-bit answer, so the call leaves them as they are and still returns
  // 0.
  int16_t small = -7;
  EXPECT_EQ(scanner.Query(2, 0, &small, sizeof(small)), 0);
  EXPECT_EQ(small, -7);
}

TEST_F(FileScannerTest, RegistryMakesTheFileScannerForIdOne) {
  TiffSpec spec;
  SetFileScannerFactory(&MakeFileScannerTiff);
  ScannerDeviceEntry entry{};
  entry.type = scanner_id::kFileScanner;
  WqScanner_BaseScanner* scanner = nullptr;
  ASSERT_EQ(OpenScannerForEntry(&entry, &scanner), 0);
  // The factory is shared state; it is taken out again once the scanner exists, so that later
  // tests do not inherit it.
  SetFileScannerFactory(nullptr);
  ASSERT_NE(dynamic_cast<WqScanner_FileScanner_Tiff*>(scanner), nullptr);
  scanner->SetString(3, 0, Write(spec).c_str(), 0);
  ScanParameters p{};
  EXPECT_EQ(scanner->GetDefaultParameters(&p, 0), 0);
  EXPECT_EQ(p.scanWidth, spec.width);
  EXPECT_EQ(CloseAndRelease(&scanner), 0);
  EXPECT_EQ(scanner, nullptr);
}

// A page of the file through the full chain equals the reference resample of the file,
// whether the file scanner or the stage does the resampling.
TEST_F(FileScannerTest, PageThroughType1EqualsTheReferenceResample) {
  // At 300 dpi the file scanner delivers the 40 x 20 pixels as they are and the stage resamples.
  // At 150 dpi it delivers 20 x 10, already the output size, so the stage has nothing left to
  // scale.
  struct Case {
    const char* name;
    int32_t bits;
    int32_t scanDpi;
    int32_t outWidth, outHeight;
  } const cases[] = {
      {"stage reduces grey", 8, 300, 27, 13},
      {"stage enlarges colour", 24, 300, 53, 31},
      {"file scanner reduces colour", 24, 150, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec spec;
    spec.width = 40;
    spec.height = 20;
    spec.bitsPerSample = c.bits == 8 ? std::vector<uint16_t>{8} : std::vector<uint16_t>{8, 8, 8};
    zoomtest::Image source;
    source.width = spec.width;
    source.height = spec.height;
    source.bits = c.bits;
    source.bytes = dumptest::PixelsOf(spec);
    const zoomtest::Image expected = zoomtest::ReferenceResample(source, c.outWidth, c.outHeight);

    WqScanner_FileScanner_Tiff scanner;
    scanner.SetString(3, 0, Write(spec).c_str(), 0);
    WqScan_Type1 stage;
    ASSERT_EQ(stage.AttachScanner(&scanner, nullptr, scan_type::kType1), 0);
    ScanParameters p = WholeArea(spec, c.scanDpi, static_cast<uint32_t>(c.bits));
    p.outBits = c.bits;
    p.outWidth = c.outWidth;
    p.outHeight = c.outHeight;
    // With these three off, resampling is the one step meant to change a pixel, which the exact
    // comparison needs.
    p.sharpness = p.descreen = p.lowDensity = 0;
    ASSERT_EQ(stage.StartScan(&p, nullptr), 0);
    const std::size_t lineBytes = expected.LineBytes();
    for (int32_t y = 0; y < c.outHeight; ++y) {
      std::vector<uint8_t> line(lineBytes, 0xA5);
      ASSERT_EQ(stage.ReadLine(line.data(), nullptr), 0) << "line " << y;
      ASSERT_EQ(line, std::vector<uint8_t>(expected.Line(y), expected.Line(y) + lineBytes)) << "line " << y;
    }
    EXPECT_EQ(stage.EndScan(0), 0);
    // Detaching comes while the scanner still exists, since the stage was given a pointer to it.
    stage.DetachScanner();
  }
}

#if defined(__GLIBC__)
TEST_F(FileScannerTest, FailedSeeksGiveThree) {
  TiffSpec spec;
  spec.width = 10;
  spec.height = 6;
  const std::string path = Write(spec);
  {
    WqScanner_FileScanner_Tiff scanner;
    scanner.SetString(3, 0, path.c_str(), 0);
    ScanParameters p = WholeArea(spec, 300, 8);
    // There is no byte limit, but seeks fail. The limits start after the file was written and
    // cover the opening inside StartPage.
    dumptest::FailingStreams streams({-1, true});
    EXPECT_EQ(scanner.StartPage(&p), 3);
    std::FILE* file = nullptr;
    // Opening and closing still work under these limits, so the 3 comes from the seek.
    ASSERT_EQ(OpenForRead(path.c_str(), &file), 0);
    EXPECT_EQ(SeekFile(file, 4, SEEK_SET), 3);
    EXPECT_EQ(CloseFile(&file), 0);
  }
}
#endif

// The file loses its last rows after the page started: the short read is the result.
TEST_F(FileScannerTest, ShortReadDuringThePageGivesThree) {
  TiffSpec spec;
  spec.width = 10;
  spec.height = 6;
  const std::string path = Write(spec);
  WqScanner_FileScanner_Tiff scanner;
  scanner.SetString(3, 0, path.c_str(), 0);
  ScanParameters p = WholeArea(spec, 300, 8);
  ASSERT_EQ(scanner.StartPage(&p), 0);
  // 60 pixel bytes less 35 leave 25: two whole rows of 10 and half of a third. The cut has to
  // follow StartPage, which itself refuses a file with too few rows.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 35);
  uint8_t line[10];
  int status = 0;
  int good = 0;
  for (int y = 0; y < 6 && status == 0; ++y) {
    status = scanner.ReadLine(line);
    if (status == 0) ++good;
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(good, 2);
  EXPECT_EQ(scanner.EndPage(status), 3);
}

TEST(SmallFileRoutines, ClosingAndReadingEdges) {
  std::FILE* file = nullptr;
  // On a null file CloseFile reports 3, while CloseIfOpen treats it as nothing to do.
  EXPECT_EQ(CloseFile(&file), 3);
  EXPECT_EQ(CloseIfOpen(&file), 0);
  EXPECT_EQ(OpenForRead("/nonexistent/folder/file", &file), 3);
  EXPECT_EQ(file, nullptr);
  const std::string folder = dumptest::MakeScratchFolder("small");
  const std::string path = folder + "/f";
  dumptest::WriteFile(path, {1, 2, 3});
  ASSERT_EQ(OpenForRead(path.c_str(), &file), 0);
  uint8_t bytes[4] = {};
  EXPECT_EQ(ReadBytes(file, bytes, 4), 3);  // exactly or 3
  // After the failed read the seek makes the stream usable again; reading from offset 1 then gives
  // the bytes 2 and 3.
  EXPECT_EQ(SeekFile(file, 1, SEEK_SET), 0);
  EXPECT_EQ(ReadBytes(file, bytes, 2), 0);
  EXPECT_EQ(bytes[0], 2);
  // A negative position fails but leaves the file open, so it still has to be closed.
  EXPECT_EQ(SeekFile(file, -10, SEEK_SET), 3);
  EXPECT_EQ(CloseIfOpen(&file), 0);
  EXPECT_EQ(file, nullptr);
  void* block = nullptr;
  EXPECT_EQ(AllocBlock(16, &block), 0);
  EXPECT_NE(block, nullptr);
  FreeBlock(&block);
  EXPECT_EQ(block, nullptr);
  dumptest::RemoveFolder(folder);
}

}  // namespace
}  // namespace tanzelot
