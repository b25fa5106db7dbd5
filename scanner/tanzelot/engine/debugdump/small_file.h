#pragma once
// The small file routines of the debug images and the file scanner: stdio streams in
// binary mode, every failure reported as 3 (1 for memory). Offsets are 64-bit, so a
// position past 2 GB neither wraps nor passes as a success.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tanzelot {

namespace file_status {
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kIoFailure = 3;
}  // namespace file_status

// Opens a new file for writing bytes ("wb") / an existing one for reading ("rb"); 3 when
// it cannot be opened (`*file` stays null).
int OpenForWrite(const char* path, std::FILE** file);
int OpenForRead(const char* path, std::FILE** file);
// 3 when not open; else closes and clears (3 when closing reports a failure).
int CloseFile(std::FILE** file);
// Closes and clears when open; the close result, 0 when not open.
int CloseIfOpen(std::FILE** file);
// Exactly `size` bytes or 3.
int ReadBytes(std::FILE* file, void* data, std::size_t size);
int WriteBytes(std::FILE* file, const void* data, std::size_t size);
// Moves the position (origin SEEK_SET, SEEK_CUR or SEEK_END); 3 when the move fails.
int SeekFile(std::FILE* file, int64_t offset, int origin);
// Size of the file in bytes, the position left at its start; 3 when unknown.
int FileSizeOf(std::FILE* file, int64_t* size);
// 1 when memory runs out (`*out` null).
int AllocBlock(std::size_t size, void** out);
// Frees and clears; null is fine.
void FreeBlock(void** pointer);

// How files are opened: fopen unless a test host puts its own opener in (null puts
// fopen back). Lets tests hand out streams that fail after a number of bytes.
using FileOpener = std::FILE* (*)(const char* path, const char* mode);
void SetFileOpener(FileOpener opener);

}  // namespace tanzelot
