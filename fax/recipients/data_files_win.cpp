/*
 * Reads and writes files through Win32 handles that close on each return path, and looks up the
 * folder they live in. The readers and the writer loop because one call may move fewer bytes than
 * asked. StagedFile puts WriteWholeFile's output under a temporary name, and Commit renames it
 * over the target. A non-empty temporary_ is the sign that a temporary file still has to be moved
 * or deleted.
 */
#include "fax/recipients/data_files_win.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "common/win/unique_handle.h"

namespace fax {

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
  tanz::UniqueFileHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::vector<std::uint8_t>(32, 0);
  LARGE_INTEGER size{};
  // The cap, 2147483647 bytes, keeps the later cast to DWORD lossless. An empty file passes and
  // gives an empty vector, not the 32 zero bytes of a failure.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > std::numeric_limits<DWORD>::max() / 2) {
    return std::vector<std::uint8_t>(32, 0);
  }
  std::vector<std::uint8_t> block(static_cast<std::size_t>(size.QuadPart), 0);
  std::size_t done = 0;
  while (done < block.size()) {
    DWORD got = 0;
    // Success with zero bytes means the end of the file; without that test the loop would never
    // end.
    if (!ReadFile(file.get(), block.data() + done, static_cast<DWORD>(block.size() - done), &got, nullptr) || got == 0) {
      break;  // what could not be read stays zero
    }
    done += got;
  }
  return block;
}

std::vector<std::uint8_t> ReadFileStart(const std::wstring& path, std::size_t limit) {
  tanz::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return {};
  // The buffer holds what the file has, not what the count claims.
  limit = std::min<std::size_t>(limit, static_cast<std::size_t>(size.QuadPart));
  std::vector<std::uint8_t> bytes(limit);
  std::size_t filled = 0;
  while (filled < limit) {
    DWORD got = 0;
    // Asking for at most 1 MiB keeps the cast to DWORD lossless even when the limit does not fit
    // 32 bits.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(limit - filled, 1u << 20));
    if (!ReadFile(file.get(), bytes.data() + filled, ask, &got, nullptr) || got == 0) break;
    filled += got;
  }
  // Unlike ReadWholeFile, a short read shortens the result, so no zero padding passes for file
  // content.
  bytes.resize(filled);
  return bytes;
}

bool WriteWholeFile(const std::wstring& path, const void* data, std::size_t size) {
  tanz::UniqueFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = size - done < (1u << 30) ? size - done : (1u << 30);
    DWORD written = 0;
    // CREATE_ALWAYS has already emptied an earlier file, so a failure here leaves a partial one
    // under this name.
    if (!WriteFile(file.get(), bytes + done, static_cast<DWORD>(chunk), &written, nullptr) || written == 0) return false;
    done += written;
  }
  return FlushFileBuffers(file.get()) != 0;
}

StagedFile::StagedFile(const std::wstring& path, const void* data, std::size_t size) : path_(path) {
  const std::size_t slash = path.find_last_of(L'\\');
  // The temporary file shares the target's folder, hence its volume: Commit does not allow a copy,
  // so a move across volumes would fail.
  const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
  wchar_t temporary[MAX_PATH];
  // GetTempFileNameW needs room for the name it appends to the folder. With 0 as its number it
  // also creates the file, which is why a failed write must delete it.
  if (folder.size() >= MAX_PATH - 14 || GetTempFileNameW(folder.c_str(), L"rec", 0, temporary) == 0) return;
  if (!WriteWholeFile(temporary, data, size)) {
    DeleteFileW(temporary);
    return;
  }
  temporary_ = temporary;
}

StagedFile::~StagedFile() {
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
}

bool StagedFile::Commit() {
  if (temporary_.empty()) return false;
  if (!MoveFileExW(temporary_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
  // From here the destructor has nothing to delete, and a second Commit returns false. After a
  // failed move the name stays set, so the destructor still cleans up.
  temporary_.clear();
  return true;
}

std::wstring GetDataFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // A value above MAX_PATH is the size the call would have needed; the buffer then holds no usable
  // path.
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring folder(temp, n);
  if (folder.back() != L'\\') folder += L'\\';
  folder += L"PCFAXDAT\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

}  // namespace fax
