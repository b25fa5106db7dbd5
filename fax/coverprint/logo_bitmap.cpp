/*
 * Checks a BMP file's header fields against its real length and keeps the bytes after the file
 * header. Sizes are computed in 64 bits and compared before anything is copied, so a LogoBitmap
 * exists only if colour table and pixel rows lie inside its block without overlapping.
 */
#include "fax/coverprint/logo_bitmap.h"

#include <cstdlib>

namespace fax {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint64_t kBitFieldMaskBytes = 12;

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool KnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

// Rounds up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
// so 32 bytes.
std::uint64_t BitmapStride(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

std::optional<LogoBitmap> CheckLogoBitmap(const std::uint8_t* file, std::size_t fileSize) {
  if (file == nullptr || fileSize < kFileHeaderBytes + kInfoHeaderBytes) return std::nullopt;
  if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint8_t* info = file + kFileHeaderBytes;
  const std::uint64_t blockSize = fileSize - kFileHeaderBytes;
  // The header states its own length; longer variants are accepted as long as they end within the
  // block.
  const std::uint64_t headerSize = Le32(info);
  if (headerSize < kInfoHeaderBytes || headerSize > blockSize) return std::nullopt;

  const auto width = static_cast<std::int32_t>(Le32(info + 4));
  const auto height = static_cast<std::int32_t>(Le32(info + 8));
  const int bits = Le16(info + 14);
  const std::uint32_t compression = Le32(info + 16);
  std::uint64_t imageSize = Le32(info + 20);
  const std::uint64_t coloursUsed = Le32(info + 32);
  // INT32_MIN has no positive row count.
  if (width <= 0 || height == 0 || height == INT32_MIN || !KnownDepth(bits)) return std::nullopt;
  const bool bitFields = compression == kCompressionBitFields && (bits == 16 || bits == 32);
  if (compression != kCompressionNone && !bitFields) return std::nullopt;

  const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(height)));
  // Cannot overflow: the largest width and height at 32 bits give 4 x (2^31 - 1)^2, just below
  // 2^64.
  const std::uint64_t needed = BitmapStride(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bits)) * rows;
  if (imageSize == 0) imageSize = needed;
  // The upper limit matters because the size is written back into a four-byte header field.
  if (imageSize < needed || imageSize > blockSize || imageSize > UINT32_MAX) return std::nullopt;

  std::uint64_t colours = coloursUsed;
  // Zero means a full palette at these depths: 8 bits gives 256 entries of 4 bytes, so after a
  // 40-byte header the table ends at 1064.
  if (colours == 0 && bits <= 8) colours = std::uint64_t{1} << bits;
  std::uint64_t tableEnd = headerSize + colours * 4;
  // With the 40-byte header the three colour masks follow it as separate data; longer headers hold
  // them inside.
  if (bitFields && headerSize == kInfoHeaderBytes) tableEnd += kBitFieldMaskBytes;
  // Counted back from the end of the file; the offset in the file header is not consulted.
  const std::uint64_t pixelOffset = blockSize - imageSize;
  if (tableEnd > pixelOffset) return std::nullopt;

  LogoBitmap logo;
  logo.block.assign(file + kFileHeaderBytes, file + fileSize);
  // The drawing calls read the image size from the header: store the one used here.
  for (int i = 0; i < 4; ++i) logo.block[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(imageSize >> (8 * i));
  logo.pixelOffset = static_cast<std::size_t>(pixelOffset);
  logo.imageSize = static_cast<std::size_t>(imageSize);
  logo.width = width;
  // The positive row count goes here, while the header in block keeps its sign, which marks
  // top-down rows.
  logo.height = static_cast<int>(rows);
  logo.bitsPerPixel = bits;
  return logo;
}

}  // namespace fax
