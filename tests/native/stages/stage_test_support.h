#pragma once
// Running a page through a stage the way the session does, with poisoned, guarded
// line buffers.
#include <cstdint>
#include <vector>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/stages/base_scan.h"
#include "tests/native/stages/reference_chain.h"

namespace tanzelot::test {

constexpr uint8_t kPoison = 0xA5;
constexpr size_t kGuardBytes = 16;

// Neutral adjustments, the given formats and output size.
ScanParameters PageParameters(uint32_t scanFormat, int32_t outBits, int32_t outWidth, int32_t outLines);

struct PageResult {
  int startStatus = -1;
  int endStatus = -1;
  int failedReadStatus = 0;  // first non-zero ReadLine status
  int linesRead = 0;         // ReadLine calls that succeeded
  bool guardsIntact = true;
  Image lines;
};

// StartScan, ReadLine until the output line count (or the first failure), EndScan.
PageResult RunPage(WqScan_BaseScan* stage, ScanParameters params, ScanPreviewBlock* preview);

// A 24-bit preview image the session would own.
struct OwnedPreviewImage {
  std::vector<uint8_t> pixels;
  void Attach(ScanPreviewBlock* block, int32_t width, int32_t height, uint8_t fill);
};

}  // namespace tanzelot::test
