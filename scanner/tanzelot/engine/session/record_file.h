#pragma once
// Record files: a plain sequence of named records, each behind the bytes "WQRF", with
// no header, count or checksum. The dialogs keep their pane size and the preview cache
// in them between two openings of the data source.
//
// Record layout: 'W' 'Q' 'R' 'F', int32 little-endian L (name length + 1 + data
// length), the NUL-terminated name, then the data.
//
// The files come back from disk, so a reader trusts nothing in them: every length is
// checked against the end of the file before it is used for a seek or a read.
#include <cstdint>
#include <cstdio>

namespace tanzelot {

namespace record_status {
constexpr int kOk = 0;
constexpr int kBadArgument = 2;
constexpr int kIoFailure = 3;      // open, short read or write, record not found, close
constexpr int kBrokenRecord = 25;  // a later record's magic is wrong or its length impossible
constexpr int kNotRecordFile = 26; // the first four bytes are not "WQRF"
}  // namespace record_status

// Names longer than this are written but never found: a reader looks for the NUL only
// in the first 64 bytes of a name.
constexpr int kMaxRecordNameLength = 63;

// Owns one stdio stream opened in binary mode.
class RecordFile {
 public:
  // How a stream is opened: std::fopen unless a caller passes its own (tests pass one
  // whose writes fail, to see what a failed write leaves behind).
  using StreamOpener = std::FILE* (*)(const char* path, const char* mode);

  RecordFile() = default;
  explicit RecordFile(StreamOpener opener) : opener_(opener) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // 3 when the file cannot be opened; an open stream is closed first.
  int OpenForWriting(const char* path);
  int OpenForReading(const char* path);
  // 3 when no stream is open or when closing reports a failure (for a written file:
  // data that did not reach the disk).
  int Close();

  std::FILE* stream() const { return stream_; }
  bool IsOpen() const { return stream_ != nullptr; }

 private:
  int Open(const char* path, const char* mode);
  StreamOpener opener_ = nullptr;
  std::FILE* stream_ = nullptr;
};

// Appends one record: magic, L, name with its NUL, `size` bytes of `data`. 2 for a
// missing stream or name, a negative size, missing data with a size, or a record too
// long for L; 3 when the stream takes fewer bytes than given.
int WriteRecord(std::FILE* file, int32_t size, const char* name, const void* data);

// Positions the stream at the first data byte of the first record called `name` and,
// when `dataSize` is given, stores the length of that record's data. 26 when the file
// does not start with a record, 25 when a later record is broken (wrong magic, a length
// that does not hold its name or runs past the end of the file), 3 when the name is not
// found (or a read fails), 2 for a missing stream or name.
int FindRecord(std::FILE* file, const char* name, int64_t* dataSize = nullptr);

// FindRecord, then reads exactly `size` bytes of the record's data. 3 when the record
// holds fewer bytes than that (a short read); 2 for a negative size or missing data.
int ReadRecord(std::FILE* file, const char* name, int32_t size, void* data);

}  // namespace tanzelot
