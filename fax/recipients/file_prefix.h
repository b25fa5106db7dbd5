#pragma once
// The prefix that the recipient library (prefix + "REC.DLL") and the cover-sheet program
// (prefix + "CP.EXE") share: it names their registry key, data files, template and help.
#include <optional>
#include <string>
#include <string_view>

namespace fax {

// Longest base name and prefix: they are kept in fields of 32 characters with the NUL.
constexpr std::size_t kMaxBaseNameChars = 31;

// The base name of a path (after the last "\" or "/", before the last ".").
std::u16string_view BaseName(std::u16string_view path);

// Upper-cases the ASCII letters; the Windows side upper-cases the rest before.
std::u16string UpperAscii(std::u16string_view text);

// The library's prefix: the upper-cased base name without a trailing "REC" (XYZREC gives
// XYZ; a name without that ending is used whole). nullopt when the base name is longer
// than kMaxBaseNameChars, so that a long name never becomes another install's prefix.
std::optional<std::u16string> LibraryPrefix(std::u16string_view modulePath);

// The program's prefix: the upper-cased base name without its last two characters
// (xyzcp gives XYZ). nullopt for a base name shorter than two characters or longer than
// kMaxBaseNameChars.
std::optional<std::u16string> ProgramPrefix(std::u16string_view modulePath);

}  // namespace fax
