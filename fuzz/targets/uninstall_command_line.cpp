// Feeds arbitrary command lines to the uninstaller's option parser and the listing filter,
// and arbitrary registered uninstall commands to the command builder. Every text must stay
// within the 260-byte width, every parsed option must be found again by its name, values
// come out unquoted and never empty, and a value list that fits a small buffer fits a big
// one. Without quotes, the options are exactly the blank-separated tokens that start with
// "/" or "-". A command for a bare program names a file straight inside the system folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "uninstall/products/product_uninstaller.h"
#include "uninstall/startup/listing_filter.h"
#include "uninstall/startup/option_list.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::size_t OptionTokens(std::string_view line) {
  std::size_t count = 0;
  bool atStart = true;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t';
    if (atStart && !blank && (c == '/' || c == '-')) ++count;
    atStart = blank;
  }
  return count;
}

void CheckOptions(std::string_view line, bool cp932) {
  const uninstall::OptionList options = uninstall::OptionList::Parse(line);
  for (const uninstall::CommandOption& option : options.Options()) {
    CHECK(option.name.size() <= uninstall::kTextMax);
    CHECK(options.HasOption(option.name));
    for (const std::string& value : option.values) CHECK(value.size() <= uninstall::kTextMax);
    const auto all = options.Values(option.name, 1u << 20);
    CHECK(all.has_value());
    for (const std::string& value : *all) {
      CHECK(!value.empty());
      // Under code page 932 a trail byte may equal '"'.
      if (!cp932) CHECK(value.front() != '"' && value.back() != '"');
    }
    const auto small = options.Values(option.name, uninstall::kOptionValuesBuffer);
    if (small) CHECK(*small == *all);
  }
  if (!cp932 && line.size() <= uninstall::kCommandLineMax && line.find('"') == std::string_view::npos) {
    CHECK(options.Options().size() == OptionTokens(line));
  }
  uninstall::InstalledPrinter printer;
  printer.driver = std::string(line.substr(0, 64));
  uninstall::ApplyListingFilter(uninstall::ListingFilterFromOptions(options), printer);
  CHECK(printer.keep == 0 || printer.isShown == 0);
}

void CheckCommand(std::string_view registered, bool cp932) {
  const std::string system = "C:\\windows\\system32";
  const uninstall::ProcessCommand command = uninstall::CommandForUninstallString(registered, system);
  CHECK(command.commandLine == registered);
  if (command.application.empty()) return;
  CHECK(command.application.compare(0, system.size() + 1, system + "\\") == 0);
  const std::string name = command.application.substr(system.size() + 1);
  CHECK(!name.empty());
  // Under code page 932 a trail byte may equal "\\" or ":" inside one character.
  if (!cp932) CHECK(name.find_first_of("\\/:") == std::string::npos);
  CHECK(name.find_first_not_of('.') != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 6000) return 0;
  const bool cp932 = data[0] & 1;
  uninstall::SetLeadByteTest(cp932 ? &Cp932LeadByte : nullptr);
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckOptions(input, cp932);
  CheckCommand(input, cp932);
  CHECK(uninstall::IsRestartSpoolerTail(input) == (uninstall::FoldCase(input) == "RESTARTSPOOLER"));
  uninstall::SetLeadByteTest(nullptr);
  return 0;
}
