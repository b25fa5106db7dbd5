// The session's debug images over the file scanner: bit 31 dumps the output lines of the
// page, bit 30 the Type1 stage's resampler input; a dump file that cannot be created
// fails the page start with 3 and leaves the page closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/debugdump/file_scanner_tiff.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "tests/native/debugdump/tiff_fixture.h"
#if defined(__GLIBC__)
#include "tests/native/debugdump/failing_stream.h"
#endif

namespace tanzelot {
namespace {

constexpr uint32_t kOutputDumpBit = 0x80000000u;

class SessionDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dumptest::MakeScratchFolder("sessiondump");
    spec_.width = 24;
    spec_.height = 10;
    spec_.bitsPerSample = {8, 8, 8};
    source_ = folder_ + "/source.tif";
    dumptest::WriteFile(source_, dumptest::BuildTiff(spec_));
    // The factory must be installed before CreateSession, which needs it to make the scanner for
    // this entry type.
    SetFileScannerFactory(&MakeFileScannerTiff);
    ScannerDeviceEntry entry{};
    entry.type = scanner_id::kFileScanner;
    ASSERT_EQ(CreateSession(&entry, &session_), 0);
    session_->scanner->SetString(kFileScannerSourceKind, 0, source_.c_str(), 0);
    outputPath_ = folder_ + "/out.tif";
    inputPath_ = folder_ + "/inp.tif";
    // Both path strings are members of the fixture and so outlive the session that is given them.
    session_->outputDumpPath = outputPath_.c_str();
    session_->inputDump.SetPath(inputPath_.c_str());
  }
  void TearDown() override {
    // The session goes first: it may still hold files open in the folder that is removed last.
    DestroySession(&session_);
    SetFileScannerFactory(nullptr);
    dumptest::RemoveFolder(folder_);
  }

  // The whole file at its resolution, output `outWidth` x `outHeight` at `outBits`.
  ScanParameters Record(int32_t outBits, int32_t outWidth, int32_t outHeight) const {
    ScanParameters p;
    SetDefaultScanParameters(&p);
    p.paperCode = 0;
    p.areaLeft = p.areaTop = 0.0;
    // 24 pixels at 300 dpi are 2.032 mm, so the area covers the file exactly.
    p.areaRight = spec_.width * 25.4 / 300;
    p.areaBottom = spec_.height * 25.4 / 300;
    p.scanDpiX = p.scanDpiY = p.outDpi = 300;
    p.scanFormat = 24;
    p.outBits = outBits;
    p.outWidth = outWidth;
    p.outHeight = outHeight;
    // With these off the page goes through unfiltered, so the pixels of the input dump can be
    // compared with those of the file.
    p.sharpness = p.descreen = p.lowDensity = 0;
    return p;
  }

  std::vector<std::vector<uint8_t>> ReadPage(const ScanParameters& p, int lines) {
    std::vector<std::vector<uint8_t>> out;
    for (int y = 0; y < lines; ++y) {
      // The buffer follows the output size and depth, not those of the scan: 12 pixels at 8 bits
      // take 12 bytes, 24 at 24 bits take 72.
      std::vector<uint8_t> line(dumptest::LineBytes(p.outWidth, p.outBits));
      EXPECT_EQ(ReadScanLine(session_, line.data()), 0);
      out.push_back(line);
    }
    return out;
  }

  std::string folder_, source_, outputPath_, inputPath_;
  dumptest::TiffSpec spec_;
  ScanSession* session_ = nullptr;
};

TEST_F(SessionDumpTest, OutputDumpHoldsTheLinesTheHostGotPaddedToThePage) {
  ScanParameters p = Record(8, 12, 5);
  ASSERT_EQ(OpenScanStage(session_, &p, scan_type::kType1 | kOutputDumpBit), 0);
  EXPECT_TRUE(session_->dumpOn);
  ASSERT_EQ(StartScanPage(session_, &p), 0);
  const auto lines = ReadPage(p, 3);  // the page ends early
  EXPECT_EQ(FinishScanPage(session_, 0), 0);
  const std::vector<uint8_t> file = dumptest::ReadFile(outputPath_);
  ASSERT_EQ(file.size(), 148u + 5u * 12u);
  // Header 8, entry count 2, two entries of 12 and 8 bytes into the third make offset 42, the low
  // byte of its value.
  EXPECT_EQ(file[8 + 2 + 2 * 12 + 8], 8);  // BitsPerSample of the output
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 148 + 12 * y, file.begin() + 148 + 12 * (y + 1)), lines[y]);
  }
  // Three lines of 12 bytes were read; the two that never came follow as 24 zero bytes.
  for (std::size_t i = 148 + 36; i < file.size(); ++i) EXPECT_EQ(file[i], 0);
  EXPECT_EQ(session_->dump.file, nullptr);
}

TEST_F(SessionDumpTest, WithoutTheBitNoFileIsWritten) {
  ScanParameters p = Record(24, 24, 10);
  ASSERT_EQ(OpenScanStage(session_, &p, scan_type::kType1), 0);
  EXPECT_FALSE(session_->dumpOn);
  ASSERT_EQ(StartScanPage(session_, &p), 0);
  ReadPage(p, 10);
  FinishScanPage(session_, 0);
  // Both dump paths are set by SetUp, so the missing bits alone keep the files from being written.
  EXPECT_FALSE(dumptest::FileExists(outputPath_));
  EXPECT_FALSE(dumptest::FileExists(inputPath_));
}

TEST_F(SessionDumpTest, DumpThatCannotBeCreatedFailsThePageStart) {
  const std::string unreachable = folder_ + "/missing/out.tif";
  session_->outputDumpPath = unreachable.c_str();
  ScanParameters p = Record(24, 24, 10);
  ASSERT_EQ(OpenScanStage(session_, &p, scan_type::kType1 | kOutputDumpBit), 0);
  EXPECT_EQ(StartScanPage(session_, &p), 3);
  // The failed start must not leave a half-open page: reading a line afterwards gives 3 instead of
  // data.
  EXPECT_FALSE(session_->pageOpen);
  uint8_t line[72];
  EXPECT_EQ(ReadScanLine(session_, line), 3);
  // The stage can start a page again once the dump can be written.
  session_->outputDumpPath = outputPath_.c_str();
  EXPECT_EQ(StartScanPage(session_, &p), 0);
  // No line was read, yet closing the stage with the page still open completes the dump: ten lines
  // of 72 bytes, all of them padding.
  EXPECT_EQ(CloseScanStage(session_), 0);
  EXPECT_EQ(dumptest::ReadFile(outputPath_).size(), 148u + 10u * 72u);
}

TEST_F(SessionDumpTest, InputDumpHoldsTheResamplerInput) {
  // The output is 12 x 5, but the dump has to hold the 24 x 10 lines from before the resampling,
  // 720 bytes equal to the file's pixels.
  ScanParameters p = Record(24, 12, 5);
  ASSERT_EQ(OpenScanStage(session_, &p, scan_type::kType1 | scan_type::kInputDump), 0);
  ASSERT_EQ(StartScanPage(session_, &p), 0);
  ReadPage(p, 5);
  EXPECT_EQ(FinishScanPage(session_, 0), 0);
  EXPECT_EQ(CloseScanStage(session_), 0);
  const std::vector<uint8_t> file = dumptest::ReadFile(inputPath_);
  const std::vector<uint8_t> pixels = dumptest::PixelsOf(spec_);
  ASSERT_EQ(file.size(), 148u + pixels.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 148, file.end()), pixels);
  EXPECT_FALSE(dumptest::FileExists(outputPath_));
}

#if defined(__GLIBC__)
// Lines that pass the stage unchanged go to the input dump too; a dump that cannot take
// them (a full disk after two lines) only stops growing, and the page reads on.
TEST_F(SessionDumpTest, FailedInputDumpWritesDoNotFailTheScan) {
  ScanParameters p = Record(24, 24, 10);
  ASSERT_EQ(OpenScanStage(session_, &p, scan_type::kType1 | scan_type::kInputDump), 0);
  {
    // Leaves room for the header and two lines of 72 bytes. The last flag keeps the source file
    // readable, since the file scanner opens it through the same routines while the limits are in
    // force.
    dumptest::FailingStreams streams({148 + 2 * 72, false, true});
    ASSERT_EQ(StartScanPage(session_, &p), 0);
    for (int y = 0; y < 10; ++y) {
      std::vector<uint8_t> line(72);
      ASSERT_EQ(ReadScanLine(session_, line.data()), 0) << "line " << y;
    }
    EXPECT_EQ(FinishScanPage(session_, 0), 0);
  }
  EXPECT_EQ(dumptest::ReadFile(inputPath_).size(), 148u + 2u * 72u);
}
#endif

}  // namespace
}  // namespace tanzelot
