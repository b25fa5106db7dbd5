/*
 * Splits redirect texts into their parts and turns written newlines into real ones.
 */
#include "uninstall/app/string_redirect.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

std::optional<StringRedirect> ParseStringRedirect(std::string_view text) {
  if (text.empty() || text[0] != '@') return std::nullopt;
  std::string rest(text.substr(1));
  StringRedirect redirect;
  // SplitAt leaves the part before the "@" in its argument and returns the rest: "@a.ini@S@K@x"
  // gives file "a.ini", section "S" and key "K@x".
  std::optional<std::string> afterFile = SplitAt(rest, '@');
  if (!afterFile) return std::nullopt;
  redirect.file = rest;
  std::optional<std::string> afterSection = SplitAt(*afterFile, '@');
  if (!afterSection) return std::nullopt;
  redirect.section = *afterFile;
  redirect.key = *afterSection;
  if (redirect.file.empty() || redirect.section.empty() || redirect.key.empty()) return std::nullopt;
  return redirect;
}

std::string UnescapeNewlines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLengthAt(text, i);
    // Stepping by whole characters keeps a trail byte 0x5C from passing for a backslash. A
    // backslash at the very end is copied unchanged.
    if (n == 1 && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      i += 2;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace uninstall
