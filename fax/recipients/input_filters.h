#pragma once
// Filters run on every change of an edit: the first character an edit does not keep is
// removed and the caret put there.
#include <cstddef>
#include <string_view>

namespace fax {

enum class InputFilter {
  kSeparators,  // everything but "," and the double quote
  kFaxNumber,   // space, "#", "*", "+", "-", digits, "P"
  kEmail,       // "-", ".", digits, "@", "A" to "Z", "_", "a" to "z"
};

// Longest text the filters read from an edit.
constexpr std::size_t kFilteredChars = 256;

// Position of the first character the filter drops, or npos when the text is clean.
std::size_t FirstRejected(InputFilter filter, std::u16string_view text);

}  // namespace fax
