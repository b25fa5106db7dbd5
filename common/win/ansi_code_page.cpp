#include "common/win/ansi_code_page.h"

#include <climits>

namespace tanz {
namespace {

WideToMultiByteCall g_convert = nullptr;

// How one conversion is asked for. UTF-8 as the ANSI code page takes no flags, no
// default character and no used-default report (Windows refuses the call otherwise);
// every character has a form there, except half of a surrogate pair, which the
// invalid-characters flag reports as a failure.
struct Conversion {
  UINT codePage;
  DWORD flags;
  bool reportsLoss;  // a used-default report may be asked for
};

Conversion ConversionFor(bool exact) {
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return {CP_UTF8, exact ? static_cast<DWORD>(WC_ERR_INVALID_CHARS) : 0u, false};
  return {codePage, WC_NO_BEST_FIT_CHARS, exact};
}

// The converted text; nothing when the call fails or, with `exact`, when a character
// took the default.
std::optional<std::string> Convert(std::u16string_view text, bool exact) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (text.empty()) return std::string();
  const WideToMultiByteCall convert = g_convert != nullptr ? g_convert : &WideCharToMultiByte;
  const Conversion how = ConversionFor(exact);
  const std::wstring wide(text.begin(), text.end());
  const int wideLength = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  LPBOOL report = how.reportsLoss ? &lossy : nullptr;
  int size = convert(how.codePage, how.flags, wide.data(), wideLength, nullptr, 0, nullptr, report);
  if (size <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  size = convert(how.codePage, how.flags, wide.data(), wideLength, &ansi[0], size, nullptr, report);
  if (size <= 0 || lossy) return std::nullopt;
  ansi.resize(static_cast<std::size_t>(size));
  return ansi;
}

}  // namespace

std::string Utf16ToAnsi(std::u16string_view text) { return Convert(text, false).value_or(std::string()); }

std::optional<std::string> Utf16ToAnsiExact(std::u16string_view text) { return Convert(text, true); }

void SetWideToMultiByteCallForTests(WideToMultiByteCall call) { g_convert = call; }

}  // namespace tanz
