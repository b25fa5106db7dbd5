/*
 * Searches a Run command for a program's bare file name standing as a whole name. The comparison
 * is made at character starts only, so a trail byte equal to a backslash is not taken for a
 * separator.
 */
#include "uninstall/rules/autorun_rules.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool OpensName(char c) { return c == '\\' || c == '/' || c == '"' || c == ' ' || c == '\t' || c == ':'; }
bool ClosesName(char c) { return c == '"' || c == ' ' || c == '\t'; }

std::string_view FileNameOf(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < path.size(); pos += CharLengthAt(path, pos)) {
    if (CharLengthAt(path, pos) == 1 && (path[pos] == '\\' || path[pos] == '/' || path[pos] == ':')) start = pos + 1;
  }
  return path.substr(start);
}

}  // namespace

bool CommandStartsProgram(std::string_view command, std::string_view program) {
  const std::string_view name = FileNameOf(program);
  if (name.empty()) return false;
  // Every character start of the command is a candidate; the one before it is whole.
  std::size_t previous = std::string_view::npos;
  for (std::size_t pos = 0; pos + name.size() <= command.size(); previous = pos, pos += CharLengthAt(command, pos)) {
    const bool opens = previous == std::string_view::npos || (pos - previous == 1 && OpensName(command[previous]));
    if (!opens || !TextsEqual(command.substr(pos, name.size()), name)) continue;
    // For run.exe in the command "C:\App\run.exe" with its quotes, pos is 8 after a backslash and
    // end is 15 at the closing quote: a match. In myrun.exe the y before it prevents one.
    const std::size_t end = pos + name.size();
    if (end == command.size() || ClosesName(command[end])) return true;
  }
  return false;
}

}  // namespace uninstall
