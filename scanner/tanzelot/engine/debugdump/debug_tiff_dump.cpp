/*
 * Writes a page to disk as a little-endian TIFF while its lines are still arriving. The header
 * goes out first and already states the full height, so OpenDump must know the page size,
 * AppendDumpLine stops at that height, and CloseDumpFile fills up whatever is missing. The
 * DebugTiffDump record carries the state between the calls, and a null file in it means closed.
 */
#include "scanner/tanzelot/engine/debugdump/debug_tiff_dump.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "scanner/tanzelot/engine/debugdump/small_file.h"

namespace tanzelot {
namespace {

constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeRational = 5;
// The directory starts at 8: a 2-byte count, ten 12-byte entries and a 4-byte next offset end at
// 134. Three 2-byte sample depths then reach 140, and one 8-byte rational fills the header to 148.
// Another entry would move both offsets and the header size.
constexpr uint32_t kBitsOffset = 134;
constexpr uint32_t kResolutionOffset = 140;

// Low byte first whatever the processor's own order, to agree with the II mark in the header.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// One 12-byte directory entry; SHORT values sit in the low bytes of the value field.
void PutEntry(uint8_t* header, int index, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  // Skips the 8-byte file header and the 2-byte entry count: entry 0 starts at 10, entry 9 at 118.
  uint8_t* at = header + 10 + 12 * index;
  Put16(at, tag);
  Put16(at + 2, type);
  Put32(at + 4, count);
  Put32(at + 8, value);
}

// A size goes out as SHORT while it fits one, else as LONG.
void PutSizeEntry(uint8_t* header, int index, uint16_t tag, int32_t value) {
  // 65535 still goes out as SHORT, 65536 as LONG.
  const uint16_t type = value > 0xFFFF ? kTypeLong : kTypeShort;
  PutEntry(header, index, tag, type, 1, static_cast<uint32_t>(value));
}

// Bits of one colour sample, not of the pixel: 24 gives 8 and 48 gives 16, as those pixels hold
// three samples.
uint32_t BitsPerSample(int32_t bits) {
  if (bits == 8 || bits == 24 || bits == 32) return 8;
  if (bits == 16 || bits == 48 || bits == 64) return 16;
  return 1;
}

bool OneSample(int32_t bits) { return bits == 1 || bits == 8 || bits == 16; }

}  // namespace

bool IsDumpBitDepth(int32_t bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 48;
}

void BuildDumpHeader(int32_t bits, int32_t width, int32_t height, int32_t dpi,
                     uint8_t header[kDumpHeaderBytes]) {
  std::memset(header, 0, kDumpHeaderBytes);
  header[0] = 'I';
  header[1] = 'I';
  Put16(header + 2, 42);
  Put32(header + 4, 8);
  Put16(header + 8, 10);
  const bool one = OneSample(bits);
  const uint32_t sample = BitsPerSample(bits);
  PutSizeEntry(header, 0, 256, width);
  PutSizeEntry(header, 1, 257, height);
  // One SHORT fits in the entry's 4-byte value field; three take 6 bytes, so the entry then points
  // to kBitsOffset instead.
  PutEntry(header, 2, 258, kTypeShort, one ? 1 : 3, one ? sample : kBitsOffset);
  // Photometric 1 means that zero is black, 2 means RGB.
  PutEntry(header, 3, 262, kTypeShort, 1, one ? 1 : 2);
  PutEntry(header, 4, 273, kTypeLong, 1, kDumpHeaderBytes);
  PutEntry(header, 5, 277, kTypeShort, 1, one ? 1 : 3);
  PutEntry(header, 6, 274, kTypeShort, 1, 4);
  PutEntry(header, 7, 282, kTypeRational, 1, kResolutionOffset);
  PutEntry(header, 8, 283, kTypeRational, 1, kResolutionOffset);
  PutEntry(header, 9, 296, kTypeShort, 1, 2);
  // Next directory offset 0 at 130 is already there.
  Put16(header + kBitsOffset, sample);
  Put16(header + kBitsOffset + 2, one ? 0 : sample);
  Put16(header + kBitsOffset + 4, one ? 0 : sample);
  // The resolution is the fraction dpi / 1, shared by the horizontal and vertical entries, which
  // both point here.
  Put32(header + kResolutionOffset, static_cast<uint32_t>(dpi));
  Put32(header + kResolutionOffset + 4, 1);
}

int OpenDump(int32_t bits, DebugTiffDump* dump, const char* path, int32_t width, int32_t height,
             int32_t dpi) {
  if (dump == nullptr) return file_status::kBadArgument;
  // Comes before the argument checks, so an earlier dump is padded and closed even when the new
  // one is refused.
  CloseDumpFile(dump);
  if (path == nullptr || !IsDumpBitDepth(bits) || width <= 0 || height <= 0) return file_status::kBadArgument;
  // Rounds up to whole bytes: 2481 one-bit pixels take (2481 + 7) / 8 = 311.
  const int64_t lineBytes = (static_cast<int64_t>(bits) * width + 7) / 8;
  const int64_t fileBytes = kDumpHeaderBytes + lineBytes * height;
  if (lineBytes > std::numeric_limits<int32_t>::max() || fileBytes > std::numeric_limits<uint32_t>::max()) {
    return file_status::kBadArgument;
  }

  uint8_t header[kDumpHeaderBytes];
  BuildDumpHeader(bits, width, height, dpi, header);
  std::FILE* file = nullptr;
  if (OpenForWrite(path, &file) != file_status::kOk) return file_status::kIoFailure;
  if (WriteBytes(file, header, sizeof(header)) != file_status::kOk) {
    CloseFile(&file);
    std::remove(path);
    return file_status::kIoFailure;
  }
  // The record is filled in after the header is written, so after a failed open the file pointer
  // is still null and later lines are ignored.
  dump->file = file;
  dump->width = width;
  dump->height = height;
  dump->bits = bits;
  dump->dpi = dpi;
  dump->bytesPerLine = static_cast<int32_t>(lineBytes);
  dump->linesWritten = 0;
  return file_status::kOk;
}

int AppendDumpLine(DebugTiffDump* dump, const uint8_t* line) {
  if (dump == nullptr || line == nullptr) return file_status::kBadArgument;
  // A closed or full dump drops the line and still answers 0, as does a failed write below, so the
  // result does not tell whether the line was stored.
  if (dump->file == nullptr || dump->linesWritten >= dump->height) return file_status::kOk;
  if (WriteBytes(dump->file, line, static_cast<std::size_t>(dump->bytesPerLine)) == file_status::kOk) {
    ++dump->linesWritten;
  }
  return file_status::kOk;
}

int CloseDumpFile(DebugTiffDump* dump) {
  if (dump == nullptr || dump->file == nullptr) return file_status::kOk;
  const std::size_t lineBytes = static_cast<std::size_t>(dump->bytesPerLine);
  // Allocated without throwing: when memory is short the padding is skipped and the file is still
  // closed.
  std::unique_ptr<uint8_t[]> zeros(new (std::nothrow) uint8_t[lineBytes == 0 ? 1 : lineBytes]());
  if (zeros) {
    while (dump->linesWritten < dump->height) {
      if (WriteBytes(dump->file, zeros.get(), lineBytes) != file_status::kOk) break;
      ++dump->linesWritten;
    }
  }
  const int closed = CloseFile(&dump->file);
  *dump = DebugTiffDump{};
  return closed;
}

}  // namespace tanzelot
