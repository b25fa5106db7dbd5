#include "fax/coverprint/private_profile_reader_win.h"

#include <windows.h>

#include <vector>

#include "fax/coverprint/profile_number.h"

namespace fax {
namespace {

// Section and key names are ASCII.
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

std::u16string PrivateProfileReader::String(std::string_view section, std::string_view key,
                                            std::u16string_view fallback) const {
  const std::wstring fallbackText(fallback.begin(), fallback.end());
  // The call cuts a value at the buffer and reports size - 1 then: grow until it fits.
  for (DWORD size = 256; size <= 65536; size *= 4) {
    std::vector<wchar_t> buffer(size);
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), fallbackText.c_str(),
                                             buffer.data(), size, path_.c_str());
    if (n < size - 1) return std::u16string(buffer.data(), buffer.data() + n);
  }
  return std::u16string(fallback);
}

int PrivateProfileReader::Int(std::string_view section, std::string_view key, int fallback) const {
  // A key that is missing reads as the fallback; one that is there but holds no digits
  // as 0, as the system's own number reader does.
  constexpr std::u16string_view kMissing = u"\x1\x2missing";
  const std::u16string text = String(section, key, kMissing);
  if (text == kMissing) return fallback;
  return ProfileNumber(text);
}

}  // namespace fax
