#pragma once
// The uninstaller's command-line options: "/NAME" or "-NAME", optionally ":" and values
// separated by ",". Spaces, ":" and "," inside double quotes belong to the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

// The system hands over at most this many characters of the command line.
constexpr std::size_t kCommandLineMax = 4095;

struct CommandOption {
  std::string name;                 // without the leading "/" or "-"
  std::vector<std::string> values;  // as written, quotes included
};

class OptionList {
 public:
  OptionList() = default;
  // Tokens that are not options (the program path) are ignored. Names and values are cut
  // at the 260-byte text width.
  static OptionList Parse(std::string_view commandLine);

  const std::vector<CommandOption>& Options() const { return options_; }

  // Whether an option of that name (any letter case) was given, with or without values.
  bool HasOption(std::string_view name) const;
  // The values of every option of that name, in command-line order, with the double
  // quotes at both ends stripped. Nothing when, written as a NUL-separated list ended by
  // one more NUL, they would not fit in bufferSize bytes: an oversized list never matches.
  std::optional<std::vector<std::string>> Values(std::string_view name, std::size_t bufferSize) const;

 private:
  std::vector<CommandOption> options_;
};

// The option names the uninstaller reads.
constexpr const char* kOptionManufacturer = "MFG";
constexpr const char* kOptionPrinter = "PRN";
constexpr const char* kOptionUnmask = "UNTEMBX";
constexpr const char* kOptionNoPick = "NOPICK";
// The buffer the listing reads option values into.
constexpr std::size_t kOptionValuesBuffer = 256;

// The two command tails WinMain tells apart before anything else.
// "/ALL", exactly as written: also run the scanner's and the fax's uninstallers.
bool IsAllComponentsTail(std::string_view tail);
// "RestartSpooler" in any letter case: only restart the spooler and clear the run-once value.
bool IsRestartSpoolerTail(std::string_view tail);

}  // namespace uninstall
