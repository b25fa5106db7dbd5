/*
 * Reads the header and the single directory of a little-endian TIFF and turns six of its tags into
 * a description. The whole entry table is loaded first; then each wanted entry's value is fetched,
 * by a seek if it lies outside the entry. Offsets are compared with the file size before they are
 * followed, and the results are range-checked together at the end. Only then is the caller's
 * description filled, so a refused file leaves it at its zero defaults.
 */
#include "scanner/tanzelot/engine/debugdump/tiff_description.h"

#include <cstring>
#include <limits>

#include "scanner/tanzelot/engine/debugdump/small_file.h"

namespace tanzelot {
namespace {

constexpr int kBad = file_status::kBadArgument;
constexpr int kIo = file_status::kIoFailure;
constexpr int kEntryBytes = 12;
// Sizes the value buffer at 64 bytes. A list of 31 SHORTs (62 bytes) is still read, while 32 of
// them (64 bytes) count as absent.
constexpr int64_t kLargestOutOfLineValue = 63;  // bytes; larger values count as 0

enum Tag : uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kStripOffsets = 273,
  kXResolution = 282,
  kYResolution = 283,
};

uint32_t Get16(const uint8_t* at) { return static_cast<uint32_t>(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Size 0 makes an entry of that type count as absent, so its tag ends up as 0.
int TypeSize(uint32_t type) {
  switch (type) {
    case 1: case 2: case 6: return 1;    // BYTE, ASCII, SBYTE
    case 3: case 8: return 2;            // SHORT, SSHORT
    case 4: case 9: case 11: return 4;   // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;  // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;                   // UNDEFINED and unknown types
  }
}

// The first value of an entry's data as an unsigned number (a rational's numerator).
uint64_t FirstValue(const uint8_t* data, int typeSize) {
  switch (typeSize) {
    case 1: return data[0];
    case 2: return Get16(data);
    case 4: case 8: return Get32(data);
    default: return 0;
  }
}

struct EntryValue {
  uint8_t bytes[kLargestOutOfLineValue + 1] = {};
  int typeSize = 0;
  uint32_t count = 0;
  bool present = false;  // false: the value counts as 0
};

int ReadEntryValue(std::FILE* file, int64_t fileSize, const uint8_t* entry, EntryValue* value) {
  value->typeSize = TypeSize(Get16(entry + 2));
  value->count = Get32(entry + 4);
  // Computed in 64 bits: the count comes from the file and can be close to 2^32, and times 8 it
  // would wrap in 32 bits and slip under the limit below.
  const int64_t size = static_cast<int64_t>(value->typeSize) * value->count;
  if (size == 0 || size > kLargestOutOfLineValue) return file_status::kOk;
  value->present = true;
  // TIFF keeps values of up to four bytes in the entry itself; for larger ones the same field
  // holds a file offset.
  if (size <= 4) {
    std::memcpy(value->bytes, entry + 8, 4);
    return file_status::kOk;
  }
  const int64_t offset = Get32(entry + 8);
  if (offset + size > fileSize) return kBad;
  if (SeekFile(file, offset, SEEK_SET) != file_status::kOk) return kIo;
  return ReadBytes(file, value->bytes, static_cast<std::size_t>(size));
}

// Sum of all values (BitsPerSample of several samples).
uint64_t SumOfValues(const EntryValue& value) {
  // Three SHORTs of 8 give 24 bits per pixel. The loop stays inside the buffer because a present
  // value has at most 63 bytes.
  uint64_t sum = 0;
  for (uint32_t i = 0; i < value.count; ++i) sum += FirstValue(value.bytes + i * value.typeSize, value.typeSize);
  return sum;
}

// Numerator / denominator of a RATIONAL; another type gives its plain value. A zero
// denominator is refused: the resolution would be a division by zero.
bool Resolution(const EntryValue& value, int64_t* dpi) {
  if (!value.present) {
    *dpi = 0;
    return true;
  }
  if (value.typeSize != 8) {
    *dpi = static_cast<int64_t>(FirstValue(value.bytes, value.typeSize));
    return true;
  }
  // The numerator comes first, the denominator four bytes later. The division drops the fraction:
  // 3001/10 gives 300, and 1/2 gives 0, which the final range check refuses.
  const uint32_t denominator = Get32(value.bytes + 4);
  if (denominator == 0) return false;
  *dpi = Get32(value.bytes) / denominator;
  return true;
}

bool FitsInt32(int64_t value) { return value > 0 && value <= std::numeric_limits<int32_t>::max(); }

}  // namespace

bool IsFileScannerBitDepth(int32_t bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 48;
}

int ReadTiffDescription(std::FILE* file, TiffDescription* description) {
  if (file == nullptr || description == nullptr) return kBad;
  *description = TiffDescription{};
  int64_t fileSize = 0;
  if (FileSizeOf(file, &fileSize) != file_status::kOk) return kIo;

  uint8_t head[8];
  if (ReadBytes(file, head, sizeof(head)) != file_status::kOk) return kIo;
  if (head[0] != 'I' || head[1] != 'I' || Get16(head + 2) != 42) return kBad;
  const int64_t directory = Get32(head + 4);
  if (directory + 2 > fileSize) return kBad;
  if (SeekFile(file, directory, SEEK_SET) != file_status::kOk) return kIo;
  uint8_t countBytes[2];
  if (ReadBytes(file, countBytes, sizeof(countBytes)) != file_status::kOk) return kIo;
  const int entries = static_cast<int>(Get16(countBytes));
  // Must come before the table is read, since the buffer on the stack holds 32 entries and no
  // more.
  if (entries > kMaxTiffEntries) return kBad;
  // The extra 4 bytes are the offset of the next directory, which follows the last entry; 32
  // entries make 388 bytes.
  const int64_t tableBytes = static_cast<int64_t>(entries) * kEntryBytes + 4;
  if (directory + 2 + tableBytes > fileSize) return kBad;
  uint8_t table[kMaxTiffEntries * kEntryBytes + 4];
  if (ReadBytes(file, table, static_cast<std::size_t>(tableBytes)) != file_status::kOk) return kIo;
  if (Get32(table + entries * kEntryBytes) != 0) return kBad;  // a second image

  uint64_t width = 0, height = 0, bits = 0, strip = 0;
  int64_t dpiX = 0, dpiY = 0;
  // Fetching a value moves the file position, which is harmless here because the table is already
  // in memory. If a tag occurs twice, the later entry wins.
  for (int i = 0; i < entries; ++i) {
    const uint8_t* entry = table + i * kEntryBytes;
    const uint32_t tag = Get16(entry);
    if (tag != kImageWidth && tag != kImageLength && tag != kBitsPerSample && tag != kStripOffsets &&
        tag != kXResolution && tag != kYResolution) {
      continue;
    }
    EntryValue value;
    const int read = ReadEntryValue(file, fileSize, entry, &value);
    if (read != file_status::kOk) return read;
    const uint64_t first = value.present ? FirstValue(value.bytes, value.typeSize) : 0;
    switch (tag) {
      case kImageWidth: width = first; break;
      case kImageLength: height = first; break;
      case kBitsPerSample: bits = value.present ? SumOfValues(value) : 0; break;
      case kStripOffsets: strip = first; break;
      case kXResolution: if (!Resolution(value, &dpiX)) return kBad; break;
      case kYResolution: if (!Resolution(value, &dpiY)) return kBad; break;
      default: break;
    }
  }

  // A missing width, height, resolution or depth tag is still 0 here and is refused. The test
  // against 64 runs before the cast to 32 bits, so a huge sum cannot wrap round to an accepted
  // depth.
  if (!FitsInt32(static_cast<int64_t>(width)) || !FitsInt32(static_cast<int64_t>(height)) ||
      !FitsInt32(dpiX) || !FitsInt32(dpiY) || bits > 64 || !IsFileScannerBitDepth(static_cast<int32_t>(bits))) {
    return kBad;
  }
  // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  const int64_t lineBytes = (static_cast<int64_t>(width) * static_cast<int64_t>(bits) + 7) / 8;
  if (lineBytes > std::numeric_limits<int32_t>::max()) return kBad;

  description->width = static_cast<int32_t>(width);
  description->height = static_cast<int32_t>(height);
  description->dpiX = static_cast<int32_t>(dpiX);
  description->dpiY = static_cast<int32_t>(dpiY);
  description->bits = static_cast<int32_t>(bits);
  description->dataOffset = static_cast<int64_t>(strip);
  description->bytesPerLine = lineBytes;
  description->fileSize = fileSize;
  return file_status::kOk;
}

}  // namespace tanzelot
