/*
 * Turns picture coordinates into byte positions in bottom-up bitmap memory and fills or combines
 * bitmaps line by line through them. DibFill and DibComposite take their line starts from
 * DibLineAddress, which builds on DibStride. Neither checks the size or depth against the memory
 * behind the pointer, so a DibPixels has to describe a buffer of at least stride times height
 * bytes.
 */
#include "scanner/tanzelot/ui/dib/dib_pixels.h"

#include <algorithm>
#include <cstring>

namespace tanzelot {
namespace {

constexpr int64_t kLargestPixelMemory = int64_t{1} << 31;

// Rounds up to whole bytes: at 1 bit, 8 columns give 1 and 9 give 2. It serves both as a length
// and as the offset of a column; the widening keeps x * bits from overflowing.
int64_t ByteOfColumn(int32_t x, int bits) { return (static_cast<int64_t>(x) * bits + 7) / 8; }

void BlendPixel(uint8_t* dest, const uint8_t* source) {
  // Maps alpha 255 to exactly 256 and 254 to 254. The value 256 has to leave before the formula
  // below, where 255u - m would wrap.
  const unsigned m = source[3] * 256u / 255u;
  if (m == 0) return;
  if (m == 256) {
    std::memcpy(dest, source, 3);
    return;
  }
  for (int c = 0; c < 3; ++c) dest[c] = static_cast<uint8_t>((dest[c] * (255u - m) + source[c] * m) >> 8);
}

}  // namespace

// Five pixels at 24 bits take 15 bytes and are stored in 16.
int64_t DibStride(int32_t width, int bits) { return (ByteOfColumn(width, bits) + 3) / 4 * 4; }

bool DibSizeAccepted(int bits, int32_t height, int32_t width) {
  if (width <= 0 || height <= 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // stride x height < 2^31, divided: the product of two large sizes overflows 64 bits.
  return DibStride(width, bits) <= (kLargestPixelMemory - 1) / height;
}

uint8_t* DibLineAddress(const DibPixels& dib, int32_t line, int32_t x) {
  if (line == -1) return dib.pixels;
  const int64_t offset =
      DibStride(dib.width, dib.bits) * (static_cast<int64_t>(dib.height) - line - 1) + ByteOfColumn(x, dib.bits);
  return dib.pixels + offset;
}

void DibFill(const DibPixels& dib, uint32_t colour) {
  if (dib.pixels == nullptr) return;
  const uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF,
                alpha = colour >> 24;
  const uint8_t pixel[4] = {blue, green, red, alpha};
  int bytesPerPixel = 0;
  if (dib.bits == 32) bytesPerPixel = 4;
  else if (dib.bits == 24) bytesPerPixel = 3;
  else if (dib.bits == 8) bytesPerPixel = 1;
  else return;
  const uint8_t* first = bytesPerPixel == 1 ? &red : pixel;
  // Lets memset fill the line when the bytes agree. White with alpha 0 qualifies at 24 bits but
  // not at 32, where the alpha byte counts too.
  const bool oneByte = std::all_of(first, first + bytesPerPixel, [&](uint8_t b) { return b == first[0]; });
  const size_t lineBytes = static_cast<size_t>(dib.width) * bytesPerPixel;
  for (int32_t line = 0; line < dib.height; ++line) {
    uint8_t* at = DibLineAddress(dib, line, 0);
    if (oneByte) {
      std::memset(at, first[0], lineBytes);
      continue;
    }
    for (size_t i = 0; i < lineBytes; i += bytesPerPixel) std::memcpy(at + i, first, bytesPerPixel);
  }
}

void DibComposite(const DibPixels& dest, int32_t x, int32_t width, int32_t height, const DibPixels& source) {
  if (dest.pixels == nullptr || source.pixels == nullptr) return;
  int64_t skip = 0;
  int64_t left = x;
  int64_t columns = width;
  // With x = -3 and width 10, three source columns are skipped and seven land at column 0.
  if (left < 0) {
    skip = -left;
    columns -= skip;
    left = 0;
  }
  // Cut to both bitmaps, so that neither is read or written outside its lines.
  columns = std::min({columns, int64_t{dest.width} - left, int64_t{source.width} - skip});
  const int32_t lines = std::min({height, dest.height, source.height});
  if (columns <= 0 || lines <= 0) return;

  // Equal depths are copied byte for byte, so a 32-bit source replaces the destination's alpha and
  // is not blended.
  if (dest.bits == source.bits) {
    const int64_t destStart = ByteOfColumn(static_cast<int32_t>(left), dest.bits);
    const int64_t sourceStart = ByteOfColumn(static_cast<int32_t>(skip), source.bits);
    // Columns of 1- and 4-bit bitmaps start on whole bytes, so the bytes are also cut to
    // what is left of each line.
    const int64_t bytes = std::min({ByteOfColumn(static_cast<int32_t>(columns), dest.bits),
                                    DibStride(dest.width, dest.bits) - destStart,
                                    DibStride(source.width, source.bits) - sourceStart});
    if (bytes <= 0) return;
    for (int32_t line = 0; line < lines; ++line) {
      std::memmove(DibLineAddress(dest, line, static_cast<int32_t>(left)),
                   DibLineAddress(source, line, static_cast<int32_t>(skip)), static_cast<size_t>(bytes));
    }
    return;
  }
  if (dest.bits == 24 && source.bits == 32) {
    for (int32_t line = 0; line < lines; ++line) {
      uint8_t* to = DibLineAddress(dest, line, static_cast<int32_t>(left));
      const uint8_t* from = DibLineAddress(source, line, static_cast<int32_t>(skip));
      for (int64_t i = 0; i < columns; ++i, to += 3, from += 4) BlendPixel(to, from);
    }
  }
}

}  // namespace tanzelot
