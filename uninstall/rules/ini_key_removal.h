#pragma once
// Removing one key's line from an INI file's text (the DeleteIni entries). Only a line
// that sets the key counts: after blanks at its start, the key (any letter case), blanks,
// then "=". A comment, a value or a longer key that merely holds the key's text never
// matches. The whole line goes, with its line break; every other byte stays as it was.
#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

// The text without the first line of section that sets key; nothing when the section has
// no such line, or section or key is empty, or key holds "=" or starts with ";" (no line
// sets such a key).
// Section headers are "[" name "]" at a line's start (after blanks), any letter case; a
// line starting with "[" ends the section before it even without its "]".
std::optional<std::string> RemoveIniKeyLine(std::string_view text, std::string_view section, std::string_view key);

}  // namespace uninstall
