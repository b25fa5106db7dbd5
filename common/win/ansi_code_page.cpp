#include "common/win/ansi_code_page.h"

#include <windows.h>

#include <climits>

namespace tanz {

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const std::wstring wide(text.begin(), text.end());
  const int wideLength = static_cast<int>(wide.size());
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string ansi(static_cast<std::size_t>(size), '\0');
  size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, &ansi[0], size, nullptr, nullptr);
  if (size <= 0) return std::string();
  ansi.resize(static_cast<std::size_t>(size));
  return ansi;
}

std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const std::wstring wide(text.begin(), text.end());
  const int wideLength = static_cast<int>(wide.size());
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, &ansi[0], size, nullptr, &lossy);
  if (size <= 0 || lossy) return std::nullopt;
  ansi.resize(static_cast<std::size_t>(size));
  return ansi;
}

}  // namespace tanz
