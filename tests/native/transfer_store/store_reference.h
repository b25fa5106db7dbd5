#pragma once
// A straightforward model of the image store: where each scanner pixel of a page must
// land for an orientation, and a harness that writes a page through a store and reads
// it back.
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/transfer/image_store.h"

namespace store_test {

using Rows = std::vector<std::vector<uint8_t>>;

// Scanner rows of `width` pixels with a pattern that differs in every pixel and sample.
Rows MakeScannerRows(int bits, int32_t width, int32_t height, uint32_t seed);

// The stored page's logical rows, top-down, (width x bits + 7) / 8 bytes each, placing
// scanner pixel (a, x) per the orientation table; `swap` exchanges the first and third
// sample of 24- and 48-bit pixels.
Rows ExpectedRows(const Rows& scanner, int bits, int32_t scannerWidth, int orientation, bool swap);

// Band file size that spreads a page over several bands of about two rows (or columns).
uint64_t SmallBandFileBytes(int orientation, int32_t storedWidth, int32_t storedHeight, int bits);

// The header and palette a fresh page of these dimensions carries.
std::vector<uint8_t> FreshHeader(int32_t width, int dpi, int32_t height, int bits);

// Writes `scanner` through `store` (already created), reads every row back and compares
// with the model; for a page kept in one block also compares the raw layout (rows
// bottom-up when asked, zero padding) and checks the header. Empty string when all agree.
std::string WriteAndCompare(tanzelot::WQ_MemBuffer& store, const Rows& scanner, int32_t scannerWidth, int orientation,
                            int bits, int dpi, bool swap, bool bottomUp);

}  // namespace store_test
