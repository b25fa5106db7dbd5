#pragma once
#include <string>
#include <string_view>

namespace fax {

// Texts handed to ReplaceAll are cut to this many characters, and so is its result.
constexpr std::size_t kReplaceAllMaxChars = 1000;

// Replaces every occurrence of `find` from left to right, searching the result again
// from its start after each replacement (so an occurrence that a replacement joins
// together is found too). When the replacement itself contains `find`, the search goes on after
// the inserted text instead, so that it ends. An empty `find` changes nothing.
void ReplaceAll(std::u16string* text, std::u16string_view find, std::u16string_view replacement);

}  // namespace fax
