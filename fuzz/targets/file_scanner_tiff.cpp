// Arbitrary bytes as the file scanner's source file: the TIFF reader ends with 0, 2 or 3
// and a description whose rows fit 32 bits; a page of a small accepted file starts or
// fails with a known status, and every line of a started page is read inside its buffer
// (the line is a heap block of its exact size) until the page ends or a read fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "scanner/tanzelot/engine/debugdump/file_scanner_tiff.h"
#include "scanner/tanzelot/engine/debugdump/small_file.h"
#include "scanner/tanzelot/engine/debugdump/tiff_description.h"

namespace {

using namespace tanzelot;

struct ScratchFile {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tanz_file_scanner_fuzz_" + std::to_string(getpid()) + ".tif"))
                         .string();
  ~ScratchFile() { std::remove(path.c_str()); }
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  CHECK(file != nullptr);
  CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  CHECK(std::fclose(file) == 0);
}

void ReadPage(WqScanner_FileScanner_Tiff* scanner, const TiffDescription& tiff, uint32_t format, uint8_t dpiPick) {
  ScanParameters p;
  SetDefaultScanParameters(&p);
  CHECK(scanner->GetDefaultParameters(&p, 0) == 0);
  CHECK(p.scanWidth == tiff.width && p.scanHeight == tiff.height);
  p.scanFormat = format;
  // Resample by a factor chosen by the input, within a small page.
  const int32_t dpi = 25 + dpiPick % 8 * 25;
  p.scanDpiX = p.scanDpiY = dpi;
  p.threshold = dpiPick << 8;
  const int started = scanner->StartPage(&p);
  CHECK(started == 0 || started == 1 || started == 2 || started == 3);
  if (started != 0) return;
  CHECK(p.scanWidth > 0 && p.scanHeight > 0);
  if (static_cast<int64_t>(p.scanWidth) * p.scanHeight > 4096) {
    scanner->EndPage(0);
    return;
  }
  const int bits = BitsPerPixelOf(format);
  const size_t bytes = static_cast<size_t>((static_cast<int64_t>(p.scanWidth) * bits + 7) / 8);
  for (int32_t y = 0; y < p.scanHeight; ++y) {
    std::vector<uint8_t> line(bytes);
    const int status = scanner->ReadLine(line.data());
    CHECK(status == 0 || status == 3);
    if (status != 0) break;
  }
  CHECK(scanner->EndPage(5) == 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile scratch;
  WriteFile(scratch.path, data, size);

  std::FILE* file = nullptr;
  CHECK(OpenForRead(scratch.path.c_str(), &file) == 0);
  TiffDescription tiff;
  const int status = ReadTiffDescription(file, &tiff);
  CHECK(CloseFile(&file) == 0);
  CHECK(status == 0 || status == 2 || status == 3);
  if (status != 0) return 0;
  CHECK(tiff.width > 0 && tiff.height > 0 && tiff.dpiX > 0 && tiff.dpiY > 0);
  CHECK(IsFileScannerBitDepth(tiff.bits));
  CHECK(tiff.bytesPerLine == (static_cast<int64_t>(tiff.width) * tiff.bits + 7) / 8);
  CHECK(tiff.bytesPerLine <= INT32_MAX);
  if (static_cast<int64_t>(tiff.width) * tiff.height > 65536) return 0;

  WqScanner_FileScanner_Tiff scanner;
  scanner.SetString(kFileScannerSourceKind, 0, scratch.path.c_str(), 0);
  const uint8_t pick = size > 0 ? data[size - 1] : 0;
  const uint32_t formats[] = {1, 8, 16, 24, 48, 0x4D4E5048u};
  ReadPage(&scanner, tiff, formats[pick % 6], pick);
  return 0;
}
