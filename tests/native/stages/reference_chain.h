#pragma once
// The processing chain applied the plain way: each filter over the whole image in
// the documented order, one after the other, without the stage's line-by-line pull.
#include <cstdint>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot::test {

using Image = std::vector<std::vector<uint8_t>>;

// A 3x3 ring run over every line of an image.
Image ConvolveImage(const Image& in, int32_t width, int32_t bits, const ConvolutionKernel& kernel);
// All source lines pushed, every destination line pulled.
Image ResampleImage(const Image& in, int32_t outWidth, int32_t outLines, int32_t inWidth,
                    int32_t inLines, int32_t bits);
// The three tone tables built with the LUT library from the record.
void ReferenceTables(const ScanParameters& p, uint8_t r[256], uint8_t g[256], uint8_t b[256]);

// Scanner page -> output page for a normal scan; `scannerLines` are in the scanner format.
Image ReferenceScan(const ScanParameters& p, const Image& scannerLines);
// 24-bit resampled preview lines -> output page (preview and re-processing).
Image ReferenceFromPreviewLines(const ScanParameters& p, const Image& previewLines);
// The 24-bit resampled lines of a preview scan.
Image ReferencePreviewImage(const ScanParameters& p, const Image& scannerLines24);

}  // namespace tanzelot::test
