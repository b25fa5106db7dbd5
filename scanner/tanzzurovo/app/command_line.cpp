/*
 * Reads the utility's start options and works out which device model it serves, by plain substring
 * searches. The run mode found by ParseCommandLine is what DetectModel needs to choose between the
 * arguments and the program's file name as its source. The functions returning views hand back
 * parts of the caller's text, which must outlive them.
 */
#include "scanner/tanzzurovo/app/command_line.h"

#include <string>

namespace tanzzurovo {
namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// ASCII only: the keys are ASCII, and a code-page-dependent upper-casing could turn a
// double-byte character's trail byte into a key letter.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The order of keys decides, not their places in the text, and the index of the key is the model
// number.
int FirstKey(std::string_view text, const std::string_view (&keys)[3]) {
  for (int model = 0; model < 3; ++model) {
    if (Contains(text, keys[model])) return model;
  }
  return -1;
}

}  // namespace

CommandLineOptions ParseCommandLine(std::string_view arguments) {
  CommandLineOptions options;
  // Later matches overwrite earlier ones, so "/usb /NoPortSelect" still gives kUsb.
  if (Contains(arguments, "/NoPortSelect")) options.runMode = runmode::kNoPortSelect;
  if (Contains(arguments, "/usb")) options.runMode = runmode::kUsb;
  if (Contains(arguments, "/network")) options.runMode = runmode::kNetwork;
  options.quiet = Contains(arguments, "/quiet");
  options.maintenance = Contains(arguments, "/mentenance");
  return options;
}

std::string_view ArgumentsOf(std::string_view commandLine) {
  size_t at = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    // A name whose closing quote is absent takes up the whole text, which leaves no arguments.
    at = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (at < commandLine.size() && commandLine[at] != ' ' && commandLine[at] != '\t') ++at;
  }
  while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t')) ++at;
  // at is at most the size, so substr cannot throw and a bare program name gives an empty view.
  return commandLine.substr(at);
}

std::string_view ProgramBaseName(std::string_view programPath) {
  // The colon counts too, so "C:T7310NUT.exe" gives "T7310NUT". The dot is then sought in the name
  // alone, so dots in folder names do not matter.
  const size_t separator = programPath.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? programPath : programPath.substr(separator + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

int DetectModel(int runMode, std::string_view arguments, std::string_view programPath) {
  static constexpr std::string_view kOptionKeys[3] = {"7310MF", "7315MF", "X30"};
  // Shorter than the option keys because a file name such as "T7310NUT" has no "MF" after the
  // number.
  static constexpr std::string_view kFileNameKeys[3] = {"7310", "7315", "X30"};
  switch (runMode) {
    case runmode::kNoPortSelect:
    case runmode::kUsb:
    case runmode::kNetwork:
      // The upper-cased temporary lives until FirstKey has returned, and only an index leaves the
      // call, so no view is left dangling.
      return FirstKey(UpperAscii(arguments), kOptionKeys);
    case runmode::kIpSelectOnly:
      return FirstKey(UpperAscii(ProgramBaseName(programPath)), kFileNameKeys);
    default:
      return -1;
  }
}

}  // namespace tanzzurovo
