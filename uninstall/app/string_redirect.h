#pragma once
// A string resource may stand for a value of an INI file: "@file@section@key". The
// value then replaces the text, with "\n" written as two characters meaning a newline.
#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

struct StringRedirect {
  std::string file;
  std::string section;
  std::string key;  // a fourth "@" and what follows stay part of the key
};

// The redirect a loaded text names; nothing when the text does not begin with "@" or
// one of the three parts is missing (the text is then used as it is).
std::optional<StringRedirect> ParseStringRedirect(std::string_view text);

// Every backslash followed by "n" becomes a newline.
std::string UnescapeNewlines(std::string_view text);

}  // namespace uninstall
