#pragma once
// On Windows wchar_t is UTF-16: the portable char16_t texts and the wide Windows texts
// are the same code units.
#include <string>
#include <string_view>

namespace fax {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::u16string_view AsU16(std::wstring_view text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

inline std::wstring AsWide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

}  // namespace fax
