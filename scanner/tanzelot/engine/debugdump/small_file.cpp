/*
 * Wraps stdio streams in binary mode so that a failed open, read, write, seek or close comes back
 * as a status code. Both open functions go through one helper, which uses a replaceable opener
 * when one is set. Closing clears the caller's pointer, so a later call on it sees null instead of
 * a stream that is gone.
 */
#include "scanner/tanzelot/engine/debugdump/small_file.h"

#include <cstdlib>

namespace tanzelot {
namespace {

FileOpener g_opener = nullptr;

int OpenWith(const char* path, const char* mode, std::FILE** file) {
  if (file == nullptr) return file_status::kBadArgument;
  *file = nullptr;
  // A null path reports the same status as a file that cannot be opened, with the caller's pointer
  // already cleared.
  if (path == nullptr) return file_status::kIoFailure;
  *file = g_opener != nullptr ? g_opener(path, mode) : std::fopen(path, mode);
  return *file != nullptr ? file_status::kOk : file_status::kIoFailure;
}

// The plain fseek takes a long, which is 32 bits on Windows, so each platform uses its 64-bit
// variant.
int Seek64(std::FILE* file, int64_t offset, int origin) {
#if defined(_WIN32)
  return _fseeki64(file, offset, origin);
#else
  return fseeko(file, static_cast<off_t>(offset), origin);
#endif
}

int64_t Tell64(std::FILE* file) {
#if defined(_WIN32)
  return _ftelli64(file);
#else
  return static_cast<int64_t>(ftello(file));
#endif
}

}  // namespace

void SetFileOpener(FileOpener opener) { g_opener = opener; }

int OpenForWrite(const char* path, std::FILE** file) { return OpenWith(path, "wb", file); }

int OpenForRead(const char* path, std::FILE** file) { return OpenWith(path, "rb", file); }

int CloseFile(std::FILE** file) {
  if (file == nullptr || *file == nullptr) return file_status::kIoFailure;
  // fclose writes out buffered data, so a full disk may show up only here. The stream is gone even
  // when this fails, hence the pointer is cleared either way.
  const int closed = std::fclose(*file);
  *file = nullptr;
  return closed == 0 ? file_status::kOk : file_status::kIoFailure;
}

int CloseIfOpen(std::FILE** file) {
  if (file == nullptr || *file == nullptr) return file_status::kOk;
  return CloseFile(file);
}

int ReadBytes(std::FILE* file, void* data, std::size_t size) {
  if (file == nullptr || (data == nullptr && size != 0)) return file_status::kIoFailure;
  if (size == 0) return file_status::kOk;
  return std::fread(data, 1, size, file) == size ? file_status::kOk : file_status::kIoFailure;
}

int WriteBytes(std::FILE* file, const void* data, std::size_t size) {
  if (file == nullptr || (data == nullptr && size != 0)) return file_status::kIoFailure;
  if (size == 0) return file_status::kOk;
  // The error flag as well: some streams report a failed write only there.
  const bool whole = std::fwrite(data, 1, size, file) == size;
  return whole && std::ferror(file) == 0 ? file_status::kOk : file_status::kIoFailure;
}

int SeekFile(std::FILE* file, int64_t offset, int origin) {
  if (file == nullptr) return file_status::kIoFailure;
  return Seek64(file, offset, origin) == 0 ? file_status::kOk : file_status::kIoFailure;
}

int FileSizeOf(std::FILE* file, int64_t* size) {
  if (file == nullptr || size == nullptr) return file_status::kIoFailure;
  // Measures by seeking to the end, so the caller's position is lost; on failure `*size` is left
  // untouched.
  if (Seek64(file, 0, SEEK_END) != 0) return file_status::kIoFailure;
  const int64_t end = Tell64(file);
  if (end < 0 || Seek64(file, 0, SEEK_SET) != 0) return file_status::kIoFailure;
  *size = end;
  return file_status::kOk;
}

// Asks for one byte when size is 0, because malloc(0) may return null and would look like
// exhausted memory.
int AllocBlock(std::size_t size, void** out) {
  if (out == nullptr) return file_status::kBadArgument;
  *out = std::malloc(size == 0 ? 1 : size);
  return *out != nullptr ? file_status::kOk : file_status::kNoMemory;
}

void FreeBlock(void** pointer) {
  if (pointer == nullptr) return;
  std::free(*pointer);
  *pointer = nullptr;
}

}  // namespace tanzelot
