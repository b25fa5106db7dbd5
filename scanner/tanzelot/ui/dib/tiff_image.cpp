/*
 * Reads the single directory of an uncompressed TIFF held in memory, in either byte order, and
 * converts its rows to the blue, green, red order of a DIB. ParseTiff walks the entries, with
 * FieldOf choosing the destination and EntryValue decoding the number, and then proves that the
 * rows fit in the data. ConvertTiffRow checks no bounds itself and relies on that proof. The rows
 * are taken as one packed run from the strip offset, with TiffRowBytes giving the step to both the
 * check and the copying caller.
 */
#include "scanner/tanzelot/ui/dib/tiff_image.h"

namespace tanzelot {
namespace {

constexpr uint16_t kTagWidth = 256, kTagHeight = 257, kTagBitsPerSample = 258, kTagCompression = 259,
                   kTagStripOffsets = 273, kTagSamplesPerPixel = 277, kTagXResolution = 282,
                   kTagYResolution = 283;
constexpr uint16_t kTypeShort = 3, kTypeRational = 5;
constexpr uint64_t kHeaderBytes = 8, kEntryBytes = 12, kLargestValueBytes = 4096;

// Byte-order aware reads of a buffer whose bounds the caller has checked.
class TiffBytes {
 public:
  // Reads data[0] at once, so the buffer must not be empty; ParseTiff has already asked for 8
  // bytes.
  TiffBytes(const uint8_t* data, size_t size) : data_(data), size_(size), bigEndian_(data[0] == 'M') {}

  // Subtracts instead of adding, so a huge length cannot wrap. With 100 bytes, offset 98 and
  // length 4 fail because 4 > 2.
  bool Holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  uint16_t U16(uint64_t at) const {
    const uint8_t* p = data_ + at;
    return bigEndian_ ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
  }
  uint32_t U32(uint64_t at) const {
    return bigEndian_ ? static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2)
                      : static_cast<uint32_t>(U16(at + 2)) << 16 | U16(at);
  }
  uint32_t LittleU32(uint64_t at) const {
    const uint8_t* p = data_ + at;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  bool bigEndian() const { return bigEndian_; }

 private:
  const uint8_t* data_;
  size_t size_;
  bool bigEndian_;
};

// An unknown type has size 0, so EntryValue treats it as held in the entry itself and follows no
// offset.
uint64_t ElementSize(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

// The value of the entry at `entry`; false when its data lies beyond the buffer.
bool EntryValue(const TiffBytes& bytes, uint64_t entry, uint32_t* value) {
  const uint16_t tag = bytes.U16(entry);
  const uint16_t type = bytes.U16(entry + 2);
  const uint64_t count = bytes.U32(entry + 4);
  const uint64_t field = entry + 8;
  const uint64_t elementSize = ElementSize(type);
  const uint64_t total = elementSize * count;
  *value = 0;
  // Up to 4 bytes sit in the entry itself. A big-endian short 8 is stored as 00 08 00 00, so it
  // has to be read as 16 bits; 32 bits would give 524288.
  if (total <= 4) {
    if (!bytes.bigEndian()) *value = bytes.LittleU32(field);
    else if (elementSize == 2) *value = bytes.U16(field);
    else if (elementSize == 4) *value = bytes.U32(field);
    else *value = bytes.LittleU32(field);
    return true;
  }
  // Not an error: the value stays 0 and the data is not visited.
  if (total >= kLargestValueBytes) return true;
  const uint64_t at = bytes.U32(field);
  if (!bytes.Holds(at, total)) return false;
  if (tag == kTagStripOffsets) {
    *value = bytes.U32(at);
  } else if (type == kTypeShort) {
    // Bits per sample come as one short per sample, so 8, 8, 8 adds up to 24 bits per pixel.
    uint32_t sum = 0;
    for (uint64_t i = 0; i < count; ++i) sum += bytes.U16(at + 2 * i);
    *value = sum;
  } else if (type == kTypeRational) {
    // A resolution of 720000/10000 becomes 72. The pair is inside the checked range, since one
    // rational already takes 8 bytes.
    const uint32_t denominator = bytes.U32(at + 4);
    *value = denominator == 0 ? 0 : bytes.U32(at) / denominator;
  }
  return true;
}

int32_t* FieldOf(TiffImageInfo* info, uint16_t tag) {
  switch (tag) {
    case kTagWidth: return &info->width;
    case kTagHeight: return &info->height;
    case kTagBitsPerSample: return &info->bitsPerPixel;
    case kTagCompression: return &info->compression;
    case kTagStripOffsets: return &info->stripOffset;
    case kTagSamplesPerPixel: return &info->samplesPerPixel;
    case kTagXResolution: return &info->xResolution;
    case kTagYResolution: return &info->yResolution;
    default: return nullptr;
  }
}

}  // namespace

int ParseTiff(const uint8_t* data, size_t size, TiffImageInfo* info) {
  *info = TiffImageInfo{};
  if (data == nullptr || size < kHeaderBytes) return tiff_result::kUnsupported;
  const TiffBytes bytes(data, size);
  // Also tests the byte order: 42 read the wrong way round is 10752.
  if (bytes.U16(2) != 42) return tiff_result::kUnsupported;

  const uint64_t directory = bytes.U32(4);
  if (!bytes.Holds(directory, 2)) return tiff_result::kUnsupported;
  const uint64_t entries = bytes.U16(directory);
  if (entries > kTiffMaxEntries) return tiff_result::kUnsupported;
  const uint64_t next = directory + 2 + kEntryBytes * entries;
  // The link follows the last entry, so finding its 4 bytes inside the buffer covers the entries
  // too. A non-zero link means a further directory, which is refused.
  if (!bytes.Holds(next, 4) || bytes.U32(next) != 0) return tiff_result::kUnsupported;

  // Filled apart from *info, so a refused file leaves the caller with the defaults. If a tag
  // occurs twice, the later entry wins.
  TiffImageInfo found;
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t entry = directory + 2 + kEntryBytes * i;
    int32_t* field = FieldOf(&found, bytes.U16(entry));
    if (field == nullptr) continue;  // tags we do not use are not read
    uint32_t value = 0;
    if (!EntryValue(bytes, entry, &value)) return tiff_result::kUnsupported;
    *field = static_cast<int32_t>(value);
  }
  if (found.compression != 1) return tiff_result::kUnsupported;
  // ConvertTiffRow writes 3 or 4 bytes per pixel by sample count, while the section is sized by
  // bitsPerPixel. This keeps the two equal, so rows do not overrun their lines.
  if ((found.samplesPerPixel == 3 || found.samplesPerPixel == 4) &&
      found.bitsPerPixel != 8 * found.samplesPerPixel) {
    return tiff_result::kUnsupported;
  }
  // The rows the copy will read must all lie inside the data.
  const uint64_t rowBytes = TiffRowBytes(found);
  if (rowBytes != 0 && found.height > 0) {
    const uint64_t strip = static_cast<uint32_t>(found.stripOffset);
    // Divides so that no product can overflow: 1000 bytes with the strip at 100 and 300-byte rows
    // hold 3 rows, and a height of 4 is refused. Testing strip first keeps the subtraction from
    // wrapping.
    if (strip > size || static_cast<uint64_t>(found.height) > (size - strip) / rowBytes) {
      return tiff_result::kUnsupported;
    }
  }
  *info = found;
  return tiff_result::kOk;
}

uint64_t TiffRowBytes(const TiffImageInfo& info) {
  if (info.width <= 0 || info.bitsPerPixel <= 0) return 0;
  return (static_cast<uint64_t>(info.bitsPerPixel) * static_cast<uint64_t>(info.width) + 7) / 8;
}

bool ConvertTiffRow(const uint8_t* source, uint8_t* dest, int32_t width, int samplesPerPixel) {
  if (samplesPerPixel == 3) {
    for (int32_t x = 0; x < width; ++x, source += 3, dest += 3) {
      dest[0] = source[2];
      dest[1] = source[1];
      dest[2] = source[0];
    }
    return true;
  }
  if (samplesPerPixel == 4) {
    for (int32_t x = 0; x < width; ++x, source += 4, dest += 4) {
      const unsigned alpha = source[3];
      // Handled apart because the division below needs a non-zero alpha.
      if (alpha == 0) {
        dest[0] = dest[1] = dest[2] = dest[3] = 0;
        continue;
      }
      // Samples above alpha (not valid premultiplied data) clamp instead of wrapping.
      auto unpremultiply = [alpha](unsigned sample) {
        // Undoes the premultiplication, since BlendPixel multiplies by alpha itself: sample 64 at
        // alpha 128 gives 64 * 255 / 128 = 127.
        const unsigned value = sample * 255 / alpha;
        return static_cast<uint8_t>(value > 255 ? 255 : value);
      };
      dest[0] = unpremultiply(source[2]);
      dest[1] = unpremultiply(source[1]);
      dest[2] = unpremultiply(source[0]);
      dest[3] = static_cast<uint8_t>(alpha);
    }
    return true;
  }
  return false;
}

}  // namespace tanzelot
