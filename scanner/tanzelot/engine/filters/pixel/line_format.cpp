/*
 * Converts one line of pixels between depths of 1, 8, 16, 24 and 48 bits. ConvertLineFormat checks
 * the request, copies when the depths match and otherwise picks a template by source depth;
 * ConvertFrom then picks by destination depth. Targets of 8 bits and more go through the 16-bit
 * Wide pixel, while 1-bit targets compare samples directly. The order in which pixels are visited
 * is what allows both buffers to be the same.
 */
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"

#include <cstring>

#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

namespace tanzelot {
namespace {

bool IsPixelFormat(int32_t bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 48;
}

// A pixel widened to three 16-bit channels: 1 bit gives 65535 or 0, 8-bit samples
// x 257, 16-bit samples as they are. Every narrower target keeps the high bytes.
struct Wide {
  uint16_t r, g, b;
};

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint8_t High(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

template <int Bits>
Wide ReadPixel(const uint8_t* line, size_t i) {
  if constexpr (Bits == 1) {
    // Pixel 0 sits in the top bit of its byte.
    const uint16_t v = ((line[i >> 3] >> (7 - (i & 7))) & 1) ? 65535 : 0;
    return {v, v, v};
  } else if constexpr (Bits == 8) {
    // Multiplying by 257 repeats the byte in both halves, 0x12 becoming 0x1212, so High returns
    // the original sample and 255 reaches 65535.
    const uint16_t v = static_cast<uint16_t>(line[i] * 257);
    return {v, v, v};
  } else if constexpr (Bits == 16) {
    const uint16_t v = Le16(line + 2 * i);
    return {v, v, v};
  } else if constexpr (Bits == 24) {
    const uint8_t* p = line + 3 * i;
    return {static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[1] * 257),
            static_cast<uint16_t>(p[2] * 257)};
  } else {
    const uint8_t* p = line + 6 * i;
    return {Le16(p), Le16(p + 2), Le16(p + 4)};
  }
}

template <int Bits>
void WritePixel(uint8_t* line, size_t i, const Wide& px) {
  if constexpr (Bits == 8) {
    // Colour reduced to 8 bits keeps the green channel alone, without weighting: (255, 0, 0)
    // becomes 0. For grey and 1-bit sources the three channels are equal.
    line[i] = High(px.g);
  } else if constexpr (Bits == 24) {
    uint8_t* p = line + 3 * i;
    p[0] = High(px.r);
    p[1] = High(px.g);
    p[2] = High(px.b);
  } else {
    static_assert(Bits == 48, "1 and 16 bits are written elsewhere");
    uint8_t* p = line + 6 * i;
    PutLe16(p, px.r);
    PutLe16(p + 2, px.g);
    PutLe16(p + 4, px.b);
  }
}

// The sample a 1-bit conversion compares: the grey value, or green for colour, at
// the source's own depth.
template <int Bits>
uint32_t ThresholdSample(const uint8_t* line, size_t i) {
  if constexpr (Bits == 8) {
    return line[i];
  } else if constexpr (Bits == 16) {
    return Le16(line + 2 * i);
  } else if constexpr (Bits == 24) {
    return line[3 * i + 1];
  } else {
    static_assert(Bits == 48, "1-bit lines are never thresholded");
    return Le16(line + 6 * i + 2);
  }
}

// Each destination byte is written once its eight pixels are read, so the reads stay
// ahead of the writes when converting in place; a final partial byte keeps its unused
// low bits clear.
template <int SourceBits>
void ToOneBit(uint8_t* destination, const uint8_t* source, size_t width,
              uint32_t threshold) {
  uint8_t acc = 0;
  for (size_t i = 0; i < width; ++i) {
    // The comparison is strict: at threshold 128 a sample of 128 leaves the bit clear and 129 sets
    // it. 16-bit samples are compared unscaled, so their threshold lies on a 0..65535 scale. A
    // negative threshold arrives as a huge unsigned number and sets no bit.
    if (ThresholdSample<SourceBits>(source, i) > threshold) {
      acc = static_cast<uint8_t>(acc | (0x80u >> (i & 7)));
    }
    if ((i & 7) == 7) {
      destination[i >> 3] = acc;
      acc = 0;
    }
  }
  if ((width & 7) != 0) destination[width >> 3] = acc;
}

// Widening conversions run from the last pixel down and narrowing ones from the first
// pixel up, so that a pixel is never overwritten before it is read when both buffers
// are the same.
template <int SourceBits, int DestinationBits>
void ConvertPixels(uint8_t* destination, const uint8_t* source, size_t width,
                   uint8_t setBitValue) {
  constexpr bool widening = DestinationBits > SourceBits;
  for (size_t n = 0; n < width; ++n) {
    // Going from 8 to 24 bits in place with four pixels, pixel 3 writes bytes 9..11 first.
    // Starting at pixel 0 would overwrite source bytes 1 and 2 before they are read.
    const size_t i = widening ? width - 1 - n : n;
    const Wide px = ReadPixel<SourceBits>(source, i);
    if constexpr (SourceBits == 1 && DestinationBits == 8) {
      destination[i] = px.g != 0 ? setBitValue : 0;
    } else {
      WritePixel<DestinationBits>(destination, i, px);
    }
  }
}

// The constexpr guards keep same-depth pairs from being instantiated; without them a 1-bit source
// would hit the static_assert in ThresholdSample. There is no case for 16 because
// CanConvertLineFormat refuses it as a target for other depths.
template <int SourceBits>
void ConvertFrom(int32_t destinationBits, uint8_t* destination, const uint8_t* source,
                 size_t width, int32_t threshold) {
  // The threshold has a second meaning from 1 to 8 bits: its low byte is the grey value written
  // for set pixels, so 255 gives white and 256 would give 0.
  const uint8_t setBitValue = static_cast<uint8_t>(threshold);
  switch (destinationBits) {
    case 1:
      if constexpr (SourceBits != 1) {
        ToOneBit<SourceBits>(destination, source, width, static_cast<uint32_t>(threshold));
      }
      break;
    case 8:
      if constexpr (SourceBits != 8) {
        ConvertPixels<SourceBits, 8>(destination, source, width, setBitValue);
      }
      break;
    case 24:
      if constexpr (SourceBits != 24) {
        ConvertPixels<SourceBits, 24>(destination, source, width, setBitValue);
      }
      break;
    case 48:
      if constexpr (SourceBits != 48) {
        ConvertPixels<SourceBits, 48>(destination, source, width, setBitValue);
      }
      break;
  }
}

}  // namespace

size_t LineFormatBytes(int32_t bits, int32_t width) {
  if (bits <= 0 || width <= 0) return 0;
  // Rounds up to whole bytes: ten 1-bit pixels take (10 + 7) / 8 = 2. The casts come before the
  // product so that it is not computed in int32.
  return (static_cast<size_t>(bits) * static_cast<size_t>(width) + 7) / 8;
}

bool CanConvertLineFormat(int32_t destinationBits, int32_t sourceBits) {
  if (!IsPixelFormat(destinationBits) || !IsPixelFormat(sourceBits)) return false;
  if (destinationBits == sourceBits) return true;
  return destinationBits != 16;
}

int ConvertLineFormat(int32_t destinationBits, int32_t width, uint8_t* destination,
                      const uint8_t* source, int32_t sourceBits, int32_t threshold) {
  if (!CanConvertLineFormat(destinationBits, sourceBits) || width < 0) {
    return filter_status::kBadArgument;
  }
  // An empty line succeeds even with null buffers, but only after the depths have been checked.
  if (width == 0) return filter_status::kOk;
  if (destination == nullptr || source == nullptr) return filter_status::kBadArgument;

  const size_t pixels = static_cast<size_t>(width);
  if (destinationBits == sourceBits) {
    if (destination != source) {
      // memmove allows the two lines to overlap partly; the threshold plays no role in this copy.
      std::memmove(destination, source, LineFormatBytes(sourceBits, width));
    }
    return filter_status::kOk;
  }
  switch (sourceBits) {
    case 1:
      ConvertFrom<1>(destinationBits, destination, source, pixels, threshold);
      break;
    case 8:
      ConvertFrom<8>(destinationBits, destination, source, pixels, threshold);
      break;
    case 16:
      ConvertFrom<16>(destinationBits, destination, source, pixels, threshold);
      break;
    case 24:
      ConvertFrom<24>(destinationBits, destination, source, pixels, threshold);
      break;
    case 48:
      ConvertFrom<48>(destinationBits, destination, source, pixels, threshold);
      break;
  }
  return filter_status::kOk;
}

}  // namespace tanzelot
