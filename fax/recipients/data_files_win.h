#pragma once
// The PC-FAX data folder (%TEMP%\PCFAXDAT\) and its whole-file reads and writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fax {

// The whole file; 32 zero bytes when it cannot be opened.
std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path);

// At most `limit` bytes from the start of the file (what a count of records allows);
// empty when it cannot be opened.
std::vector<std::uint8_t> ReadFileStart(const std::wstring& path, std::size_t limit);

// Creates or replaces the file so that it holds exactly `size` bytes; false on failure.
bool WriteWholeFile(const std::wstring& path, const void* data, std::size_t size);

// New content for `path`, written beside it under a temporary name and put in its place
// only by Commit: until then, and after a failed or broken-off write, the earlier file
// stays whole. A staged file that is never committed is deleted.
class StagedFile {
 public:
  StagedFile(const std::wstring& path, const void* data, std::size_t size);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The content lies complete under the temporary name.
  bool written() const { return !temporary_.empty(); }
  // Moves the content over `path`; false when it was not written or cannot be moved.
  bool Commit();

 private:
  std::wstring path_;
  std::wstring temporary_;  // empty once committed or when the write failed
};

// The temporary directory followed by "PCFAXDAT\", created when missing (an existing
// folder is no error); empty when the temporary directory cannot be read.
std::wstring GetDataFolder();

}  // namespace fax
