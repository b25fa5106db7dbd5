#pragma once
// The file scanner (scanner id 1): scans a single-image, uncompressed, little-endian
// TIFF file instead of a device, cropped to the page's area and resampled to its scan
// resolution. Serves development and tests of the image path; no device is involved.
#include <cstdint>
#include <cstdio>

#include "scanner/tanzelot/engine/debugdump/tiff_description.h"
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot {

constexpr char kDefaultFileScannerSource[] = "c:\\wq_filescan.tif";
constexpr int kFileScannerSourceKind = 3;

class WqScanner_FileScanner_Tiff : public WqScanner_BaseScanner {
 public:
  WqScanner_FileScanner_Tiff();
  ~WqScanner_FileScanner_Tiff() override;
  WqScanner_FileScanner_Tiff(const WqScanner_FileScanner_Tiff&) = delete;
  WqScanner_FileScanner_Tiff& operator=(const WqScanner_FileScanner_Tiff&) = delete;

  // Kind 3 sets the source path (cut to 519 characters); other kinds do nothing. 0.
  int SetString(int kind, int index, const char* text, int size) override;
  // Mode 0: the file's size, resolutions and format over its whole area; 1 and 2: that
  // at 150 / 600 dpi with pixel sizes; 3 and 4: pixel sizes of the record. 2 for other
  // modes, and the reader's status for a file it refuses.
  int GetDefaultParameters(ScanParameters* params, int mode) override;
  // 2 for a refused file, a crop outside the image or empty, a format the line
  // conversion cannot give, or sizes that do not fit 32 bits; 3 for a missing file, a
  // failed seek, or rows past the end of the file; 1 without memory.
  int StartPage(ScanParameters* params) override;
  // One line of the page's scanWidth pixels in its scanFormat. 3 without a page or for a
  // short read.
  int ReadLine(uint8_t* line) override;
  int EndPage(int status) override;
  int Query(int code, int index, void* buffer, int size) override;

  const char* SourcePath() const { return path_; }

 private:
  int ReadDescription(TiffDescription* description) const;
  int PushNextRow();
  int ConvertOutput(uint8_t* line);
  void ReleasePage();

  ScanParameters page_{};
  char path_[520] = {};
  TiffDescription tiff_{};
  WQ_Zoom zoom_;
  std::FILE* file_ = nullptr;
  uint8_t* lineBuffer_ = nullptr;
  int64_t lineBufferBytes_ = 0;
  int32_t nextRow_ = 0;
  uint32_t requestedFormat_ = 0;
  int32_t fileBits_ = 0;
  int32_t outWidth_ = 0;
  int32_t outHeight_ = 0;
  int32_t thresholdByte_ = 0;
  int32_t carry_ = 0;
  int32_t linesOut_ = 0;
  int32_t cropLeft_ = 0;
  int32_t cropTop_ = 0;
  int32_t cropWidth_ = 0;
  int32_t cropHeight_ = 0;
};

// The factory the data source registers for scanner id 1.
WqScanner_BaseScanner* MakeFileScannerTiff();

}  // namespace tanzelot
