#pragma once
// Autorun values (DeleteLoadRun entries) live in the machine's Run key beside every other
// program's. An entry names the value and the program it starts; the value goes only
// while it still starts that program, so a script cannot take another program's autorun.
#include <string_view>

namespace uninstall {

// Whether a Run value's command starts the program: the program's file name (the entry
// may give a path; only its name counts) stands in the command as a whole file name:
// after the start, a folder separator, a quote or a blank, and before the end, a quote
// or a blank. Any letter case; double-byte aware. An empty program names nothing.
bool CommandStartsProgram(std::string_view command, std::string_view program);

}  // namespace uninstall
