#pragma once
// The Type1 stage's input dump written as a debug image: its page format is the dump's
// bit depth, so a format that is no bit depth (the black-and-white photo format) is
// refused with 2 and no file is made.
#include <cstdint>

#include "scanner/tanzelot/engine/debugdump/debug_tiff_dump.h"
#include "scanner/tanzelot/engine/stages/scan_input_dump.h"

namespace tanzelot {

class TiffScanInputDump : public ScanInputDump {
 public:
  // `path` is not owned and must outlive the writer.
  explicit TiffScanInputDump(const char* path = kInputDumpPath) : path_(path) {}
  ~TiffScanInputDump() override { CloseDumpFile(&dump_); }
  TiffScanInputDump(const TiffScanInputDump&) = delete;
  TiffScanInputDump& operator=(const TiffScanInputDump&) = delete;

  void SetPath(const char* path) { path_ = path; }
  int Open(uint32_t scanFormat, int32_t width, int32_t lines, int32_t dpiX) override;
  int AppendLine(const uint8_t* line) override;
  void Close() override { CloseDumpFile(&dump_); }

 private:
  const char* path_;
  DebugTiffDump dump_{};
};

}  // namespace tanzelot
