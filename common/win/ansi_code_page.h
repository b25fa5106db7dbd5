#pragma once
// UTF-16 text to the system's ANSI code page, for the ANSI window functions.
#include <string>
#include <string_view>

namespace tanz {

// Characters that the code page cannot show become the system's default character
// (no best-fit look-alikes). Embedded NUL characters are kept.
std::string Utf16ToAnsi(std::u16string_view text);

}  // namespace tanz
