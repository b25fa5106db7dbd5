/*
 * Derives a shared prefix from a module's path: the base name is cut out, checked for length,
 * upper-cased and stripped of its ending.
 */
#include "fax/recipients/file_prefix.h"

namespace fax {

std::u16string_view BaseName(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(u'.');
  // Only the last dot counts, so "a.b.dll" gives "a.b".
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  return name;
}

std::u16string UpperAscii(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return upper;
}

std::optional<std::u16string> LibraryPrefix(std::u16string_view modulePath) {
  const std::u16string_view base = BaseName(modulePath);
  if (base.size() > kMaxBaseNameChars) return std::nullopt;
  std::u16string prefix = UpperAscii(base);
  constexpr std::u16string_view kEnding = u"REC";
  // The size test comes first because the subtraction would wrap for names shorter than the
  // ending. A base name of just "rec" gives an empty prefix, not nullopt.
  if (prefix.size() >= kEnding.size() && std::u16string_view(prefix).substr(prefix.size() - kEnding.size()) == kEnding) {
    prefix.resize(prefix.size() - kEnding.size());
  }
  return prefix;
}

std::optional<std::u16string> ProgramPrefix(std::u16string_view modulePath) {
  const std::u16string_view base = BaseName(modulePath);
  // At least two characters are needed, or the size minus 2 below would wrap.
  if (base.size() < 2 || base.size() > kMaxBaseNameChars) return std::nullopt;
  return UpperAscii(base.substr(0, base.size() - 2));
}

}  // namespace fax
