#pragma once
// The scan type a stage is attached with: the stage kind in the low 24 bits and the
// switches above it.
#include <cstdint>

namespace tanzelot {

namespace scan_type {
constexpr uint32_t kKindMask = 0x00FFFFFF;
constexpr uint32_t kDirect = 1;
constexpr uint32_t kResize = 2;
constexpr uint32_t kType1 = 7140;
constexpr uint32_t kReprocess = 0x04000000;   // lines come from the preview image
constexpr uint32_t kPreview = 0x08000000;     // 24-bit scanner lines that also fill the preview
constexpr uint32_t kInputDump = 0x40000000;   // resampler input goes to the input dump
constexpr uint32_t kOutputDump = 0x80000000;  // handled by the session
}  // namespace scan_type

constexpr uint32_t ScanKindOf(uint32_t scanType) { return scanType & scan_type::kKindMask; }

}  // namespace tanzelot
