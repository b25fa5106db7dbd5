#pragma once
// UTF-8 to UTF-16 for the string table file: never fails, never reads past the input.
#include <cstddef>
#include <string>
#include <string_view>

namespace tanz {

// Decodes the bytes; every invalid sequence (stray continuation byte, overlong form,
// encoded surrogate, code point above U+10FFFF, sequence cut short) becomes one U+FFFD
// per maximal invalid subpart, as Unicode recommends. When replacements is given it
// receives how many U+FFFD were put in for invalid input.
std::u16string DecodeUtf8(std::string_view bytes, std::size_t* replacements = nullptr);

}  // namespace tanz
