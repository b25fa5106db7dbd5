/*
 * Writes the address file under a temporary name and moves it over the target once its bytes are
 * flushed and its handle is closed. Any failure before or in that move leaves the target alone.
 */
#include "scanner/tanzzurovo/setip/address_file_win.h"

#include <windows.h>

#include "scanner/tanzzurovo/setip/address_file.h"

namespace tanzzurovo {
namespace {

// A name that exists already (left by a run that died, or planted) is passed over.
constexpr unsigned kMaxAttempts = 100;

// Owns one file handle and closes it on every way out; copying is barred because two owners would
// close it twice.
class ScopedFile {
 public:
  explicit ScopedFile(HANDLE file) : file_(file) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { Close(); }
  bool valid() const { return file_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return file_; }
  // Callable early to learn whether closing worked; the handle is then forgotten, so the
  // destructor does nothing more.
  bool Close() {
    if (file_ == INVALID_HANDLE_VALUE) return true;
    const bool closed = CloseHandle(file_) != FALSE;
    file_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE file_;
};

// Goes on after a partial write from the first unwritten byte; a write of 0 bytes counts as
// failure, or the loop would never end.
bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool WriteAddressFile(const std::string& target, const std::string& address, const std::string& mac) {
  std::string temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < kMaxAttempts && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryNameBeside(target, GetCurrentProcessId(), attempt);
    // CREATE_NEW never opens what is there already, a link included.
    created = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // Only a name already taken is worth another attempt; any other error would meet the next
      // name too.
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
  }
  ScopedFile file(created);
  if (!file.valid()) return false;

  const bool written = WriteAll(file.get(), AddressFileBytes(address, mac));
  // Closed before the move, since the file was opened without sharing and could not be renamed
  // while open.
  const bool closed = file.Close();
  if (!written || !closed ||
      !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tanzzurovo
