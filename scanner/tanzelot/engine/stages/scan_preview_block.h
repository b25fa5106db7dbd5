#pragma once
// What the session keeps for the preview and hands to a stage's StartScan and
// ReadLine: the last preview's parameters, the parameters to re-process it with, the
// 24-bit preview image and the byte histogram of the preview scan.
#include <cstdint>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

struct PreviewImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;     // 24 when the image exists
  int32_t stride = 0;   // bytes per row: width x 3
  uint8_t* pixels = nullptr;  // height rows of stride bytes; owned by the session
};

struct ScanPreviewBlock {
  ScanParameters previewParams;
  ScanParameters reloadParams;
  int32_t previewState = 0;
  PreviewImage image;
  uint32_t histogram[256] = {};
};

}  // namespace tanzelot
