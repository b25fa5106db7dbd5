// Feeds arbitrary command lines to the set-up utility's reading of its options and
// model, and checks what must hold for any text: the arguments are the end of the line
// after the program's name, the options are found only there, and the model is one of
// the three or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "scanner/tanzzurovo/app/command_line.h"

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string_view arguments = tanzzurovo::ArgumentsOf(line);
  // A suffix of the line, after at least the program's name unless the line is empty,
  // and never starting with a blank.
  CHECK(arguments.size() <= line.size());
  CHECK(line.substr(line.size() - arguments.size()) == arguments);
  CHECK(arguments.empty() || (arguments[0] != ' ' && arguments[0] != '\t'));
  CHECK(line.empty() || arguments.size() < line.size());

  const tanzzurovo::CommandLineOptions options = tanzzurovo::ParseCommandLine(arguments);
  int expectedMode = tanzzurovo::runmode::kIpSelectOnly;
  if (Contains(arguments, "/NoPortSelect")) expectedMode = tanzzurovo::runmode::kNoPortSelect;
  if (Contains(arguments, "/usb")) expectedMode = tanzzurovo::runmode::kUsb;
  if (Contains(arguments, "/network")) expectedMode = tanzzurovo::runmode::kNetwork;
  CHECK(options.runMode == expectedMode);
  CHECK(options.quiet == Contains(arguments, "/quiet"));
  CHECK(options.maintenance == Contains(arguments, "/mentenance"));

  // With an option the program's path does not count; without one only its name does.
  const int model = tanzzurovo::DetectModel(options.runMode, arguments, line);
  CHECK(model >= -1 && model <= 2);
  if (options.runMode != tanzzurovo::runmode::kIpSelectOnly) {
    CHECK(model == tanzzurovo::DetectModel(options.runMode, arguments, "C:\\X30\\7315MF\\T7310NUT.exe"));
  } else {
    CHECK(model == tanzzurovo::DetectModel(options.runMode, "/network 7310MF X30", line));
  }
  return 0;
}
