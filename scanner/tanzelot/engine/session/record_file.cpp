/*
 * Writes named records to a stdio stream and looks them up again. A record goes out as header,
 * name and data at the stream's current position, while a lookup goes back to offset 0 and hops
 * from record to record by their stored lengths. FindRecord leaves the stream at the data it
 * found, and ReadRecord reads straight on from there. RecordFile owns the stream, but the record
 * functions take the bare FILE pointer, so they also work on a stream opened elsewhere.
 */
#include "scanner/tanzelot/engine/session/record_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tanzelot {
namespace {

constexpr char kMagic[4] = {'W', 'Q', 'R', 'F'};
// L does not count these 8 bytes, so the step from one record to the next is kHeaderBytes plus L.
constexpr int64_t kHeaderBytes = 8;  // magic and L
// 64 bytes: a name of 63 characters still fits together with its NUL.
constexpr int32_t kNameArea = kMaxRecordNameLength + 1;

// 64-bit positions, so a file past 2 GiB cannot wrap a record walk on a 32-bit long.
bool SeekTo(std::FILE* file, int64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(file, offset, whence) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), whence) == 0;
#endif
}

int64_t Tell(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<int64_t>(ftello(file));
#endif
}

// Built up by shifts, so the host's byte order does not matter: 00 01 00 00 gives 256. A set top
// bit in the last byte gives a negative value, which FindRecord refuses as a length below 1.
int32_t LoadLittleEndian32(const uint8_t* bytes) {
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

void StoreLittleEndian32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A size of 0 succeeds without calling fwrite, so the null data pointer of an empty record is
// never passed on.
bool WriteAll(std::FILE* file, const void* data, size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool ReadAll(std::FILE* file, void* data, size_t size) {
  return size == 0 || std::fread(data, 1, size, file) == size;
}

}  // namespace

RecordFile::~RecordFile() {
  // The result of this fclose is lost; a writer that must know whether its data arrived calls
  // Close first.
  if (stream_ != nullptr) std::fclose(stream_);
}

int RecordFile::Open(const char* path, const char* mode) {
  if (stream_ != nullptr) Close();
  if (path == nullptr) return record_status::kIoFailure;
  stream_ = opener_ != nullptr ? opener_(path, mode) : std::fopen(path, mode);
  return stream_ != nullptr ? record_status::kOk : record_status::kIoFailure;
}

int RecordFile::OpenForWriting(const char* path) { return Open(path, "wb"); }

int RecordFile::OpenForReading(const char* path) { return Open(path, "rb"); }

int RecordFile::Close() {
  if (stream_ == nullptr) return record_status::kIoFailure;
  const int result = std::fclose(stream_);
  // Cleared even when fclose failed: the stream is gone either way, and the destructor must not
  // close it again.
  stream_ = nullptr;
  return result == 0 ? record_status::kOk : record_status::kIoFailure;
}

int WriteRecord(std::FILE* file, int32_t size, const char* name, const void* data) {
  if (file == nullptr || name == nullptr || size < 0 || (size > 0 && data == nullptr)) {
    return record_status::kBadArgument;
  }
  const size_t nameBytes = std::strlen(name) + 1;
  // Added up in 64 bits so the sum cannot wrap before the check: a size of 2147483647 with the
  // name "A" gives 2147483649 and is refused.
  const uint64_t length = static_cast<uint64_t>(nameBytes) + static_cast<uint64_t>(size);
  if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return record_status::kBadArgument;
  }
  uint8_t header[kHeaderBytes];
  std::memcpy(header, kMagic, sizeof kMagic);
  StoreLittleEndian32(static_cast<uint32_t>(length), header + 4);
  // Stops at the first short write. Bytes already written stay in the file, so a failed call can
  // leave a partial record at its end.
  const bool written = WriteAll(file, header, sizeof header) && WriteAll(file, name, nameBytes) &&
                       WriteAll(file, data, static_cast<size_t>(size));
  return written ? record_status::kOk : record_status::kIoFailure;
}

int FindRecord(std::FILE* file, const char* name, int64_t* dataSize) {
  if (file == nullptr || name == nullptr) return record_status::kBadArgument;
  if (!SeekTo(file, 0, SEEK_END)) return record_status::kIoFailure;
  const int64_t end = Tell(file);
  if (end < 0) return record_status::kIoFailure;

  int64_t position = 0;
  for (bool first = true;; first = false) {
    // Every record checked below lies inside the file, so position never passes end and
    // each pass moves on by at least one header and one name byte.
    if (!SeekTo(file, position, SEEK_SET)) return record_status::kIoFailure;
    uint8_t header[kHeaderBytes];
    // This read also ends an unsuccessful search: once position equals end nothing is left to
    // read, and the name counts as not found. An empty file therefore answers kIoFailure, not
    // kNotRecordFile.
    if (!ReadAll(file, header, 4)) return record_status::kIoFailure;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
      return first ? record_status::kNotRecordFile : record_status::kBrokenRecord;
    }
    if (!ReadAll(file, header + 4, 4)) return record_status::kIoFailure;
    const int64_t length = LoadLittleEndian32(header + 4);
    // At least 1, because even an empty name has its NUL. With end 100 and position 80, L may be
    // at most 12.
    if (length < 1 || length > end - position - kHeaderBytes) return record_status::kBrokenRecord;

    char area[kNameArea];
    const size_t areaBytes = static_cast<size_t>(std::min<int64_t>(length, kNameArea));
    if (!ReadAll(file, area, areaBytes)) return record_status::kIoFailure;
    const char* nul = static_cast<const char*>(std::memchr(area, 0, areaBytes));
    if (nul == nullptr && length < kNameArea) {
      // The record ends before its name does.
      return record_status::kBrokenRecord;
    }
    // Without a NUL in a full 64-byte area the name is too long to match, and the record is
    // stepped over; the check also keeps strcmp inside the area.
    if (nul != nullptr && std::strcmp(area, name) == 0) {
      // For "Size" the name takes 5 bytes, so an L of 13 leaves 8 bytes of data. The seek back is
      // needed because the area read may already have run into the data.
      const int64_t nameBytes = (nul - area) + 1;
      if (!SeekTo(file, position + kHeaderBytes + nameBytes, SEEK_SET)) return record_status::kIoFailure;
      if (dataSize != nullptr) *dataSize = length - nameBytes;
      return record_status::kOk;
    }
    position += kHeaderBytes + length;
  }
}

int ReadRecord(std::FILE* file, const char* name, int32_t size, void* data) {
  if (size < 0 || (size > 0 && data == nullptr)) return record_status::kBadArgument;
  int64_t available = 0;
  const int status = FindRecord(file, name, &available);
  if (status != record_status::kOk) return status;
  // A record may hold more than asked for; the rest stays unread.
  if (available < size) return record_status::kIoFailure;
  return ReadAll(file, data, static_cast<size_t>(size)) ? record_status::kOk : record_status::kIoFailure;
}

}  // namespace tanzelot
