#pragma once
// The PC-FAX data folder (%TEMP%\PCFAXDAT\) and its whole-file reads and writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fax {

// The whole file; 32 zero bytes when it cannot be opened.
std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path);

// Creates or replaces the file so that it holds exactly `size` bytes; false on failure.
bool WriteWholeFile(const std::wstring& path, const void* data, std::size_t size);

// Writes a temporary file beside `path` and moves it over `path`: a failed or broken-off
// write leaves the earlier file whole. false on any failure (the temporary file is gone).
bool ReplaceWholeFile(const std::wstring& path, const void* data, std::size_t size);

// The temporary directory followed by "PCFAXDAT\", created when missing (an existing
// folder is no error); empty when the temporary directory cannot be read.
std::wstring GetDataFolder();

}  // namespace fax
