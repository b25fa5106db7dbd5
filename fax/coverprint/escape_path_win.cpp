/*
 * Builds the output path in the temporary folder, trying the long folder name before the short
 * one.
 */
#include "fax/coverprint/escape_path_win.h"

#include <windows.h>

#include <vector>

#include "common/win/ansi_code_page.h"

namespace fax {
namespace {

constexpr wchar_t kOutputName[] = L"FAXCP.WM";

std::optional<std::string> Exact(const std::wstring& path) {
  return tanz::Utf16ToAnsiExact(std::u16string(path.begin(), path.end()));
}

std::wstring TempFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  const DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  // On success n excludes the terminator; a value not below the buffer size means the path did not
  // fit. The returned path ends in a backslash, so the file name is appended directly.
  if (n == 0 || n >= buffer.size()) return {};
  return std::wstring(buffer.data(), n);
}

std::wstring ShortForm(const std::wstring& path) {
  // The measuring call counts the terminator, the filling call does not, so success means n is
  // below needed.
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::vector<wchar_t> buffer(needed);
  const DWORD n = GetShortPathNameW(path.c_str(), buffer.data(), needed);
  if (n == 0 || n >= needed) return {};
  return std::wstring(buffer.data(), n);
}

}  // namespace

std::optional<std::string> EscapeOutputPath() {
  const std::wstring folder = TempFolder();
  if (folder.empty()) return std::nullopt;
  if (auto path = Exact(folder + kOutputName)) return path;
  const std::wstring shortFolder = ShortForm(folder);
  if (shortFolder.empty()) return std::nullopt;
  return Exact(shortFolder + kOutputName);
}

}  // namespace fax
