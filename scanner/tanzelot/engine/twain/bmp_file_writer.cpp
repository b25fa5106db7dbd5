/*
 * Writes a stored page as a BMP file: file header, the store's own header and palette, then the
 * rows from the bottom one up. WriteBmpFile clears the path first and removes the file again if
 * WriteAll fails, so a partial image is not meant to stay behind.
 */
#include "scanner/tanzelot/engine/twain/bmp_file_writer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/transfer/image_store.h"

namespace tanzelot {
namespace {

constexpr size_t kFileHeaderBytes = 14;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

void PutLe(uint8_t* p, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

int WriteAll(const char* path, WQ_MemBuffer& store) {
  const uint8_t* header = store.Header();
  if (header == nullptr) return status::kWrongState;
  const size_t headerBytes = store.headerSize();
  const size_t stride = store.rowStride();
  const uint64_t pixelBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(store.height());
  // An 8-bit page has its pixels at 14 + 40 + 1024 = 1078.
  const uint64_t offset = kFileHeaderBytes + headerBytes;
  const uint64_t fileSize = offset + pixelBytes;
  if (fileSize > 0xFFFFFFFFull) return status::kImageTooLarge;  // BMP sizes are 32-bit

  std::vector<uint8_t> row;
  try {
    // ReadRows fills only the pixel bytes, so the zeros set here become the row padding.
    row.resize(stride);
  } catch (const std::bad_alloc&) {
    return status::kNoMemory;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return status::kWrongState;

  uint8_t fileHeader[kFileHeaderBytes] = {'B', 'M'};
  PutLe(fileHeader + 2, fileSize, 4);
  PutLe(fileHeader + 10, offset, 4);
  // The header goes out before any ReadRows call, which may end the view it points into when the
  // page is in bands.
  bool ok = std::fwrite(fileHeader, 1, sizeof(fileHeader), file.get()) == sizeof(fileHeader) &&
            std::fwrite(header, 1, headerBytes, file.get()) == headerBytes;
  for (int32_t r = store.height() - 1; ok && r >= 0; --r) {
    ok = store.ReadRows(row.data(), r, 1, stride) == status::kOk &&
         std::fwrite(row.data(), 1, stride, file.get()) == stride;
  }
  // Released first so that the file is closed once, and closed by hand because buffered data may
  // fail to reach the disk only now.
  std::FILE* raw = file.release();
  if (std::fclose(raw) != 0) ok = false;
  return ok ? status::kOk : status::kWrongState;
}

}  // namespace

int WriteBmpFile(const char* path, WQ_MemBuffer& store) {
  if (path == nullptr || path[0] == '\0') return status::kBadArgument;
  if (!RemoveExistingFile(path)) return status::kWrongState;
  const int result = WriteAll(path, store);
  if (result != status::kOk) RemoveExistingFile(path);
  return result;
}

}  // namespace tanzelot
