// The utility's command line: options, run mode and the model, by the installer's
// texts and by the program's own file name.
#include <gtest/gtest.h>

#include "scanner/tanzzurovo/app/command_line.h"
#include "scanner/tanzzurovo/app/titles.h"

namespace tanzzurovo {
namespace {

struct Case {
  const char* arguments;
  const char* program;
  int runMode;
  bool quiet;
  bool maintenance;
  int model;
};

const Case kCases[] = {
    // modes: a later option of the list wins, wherever it stands
    {"/usb /network TS7310MF", "C:\\x\\T7310NUT.exe", 2, false, false, 0},
    {"/network /usb TS7310MF", "C:\\x\\T7310NUT.exe", 2, false, false, 0},
    {"/usb /NoPortSelect ts7315mf", "C:\\x\\T7310NUT.exe", 1, false, false, 1},
    {"/NoPortSelect X30", "C:\\x\\T7310NUT.exe", 0, false, false, 2},
    {"/NoPortSelect/quiet/mentenance 7310MF", "T7310NUT.exe", 0, true, true, 0},
    // with options the model comes from the arguments only
    {"/network", "C:\\x\\T7310NUT.exe", 2, false, false, -1},
    {"/network 7310", "C:\\x\\T7310NUT.exe", 2, false, false, -1},
    {"/usb cvx30 7310MF", "C:\\x\\T7310NUT.exe", 1, false, false, 0},  // first key of the list wins
    // options are case-sensitive: none recognised, the file name decides
    {"/NETWORK 7315MF", "C:\\x\\T7310NUT.exe", 3, false, false, 0},
    {"/Quiet", "C:\\x\\T7310NUT.exe", 3, false, false, 0},
    // without options: the base name of the program, upper-cased
    {"", "C:\\Program Files\\x\\t7315nut.exe", 3, false, false, 1},
    {"", "C:\\tools\\cvx30nut.exe", 3, false, false, 2},
    {"", "C:\\ts7310\\setup.exe", 3, false, false, -1},     // the folder does not count
    {"", "C:\\x\\setup.7310", 3, false, false, -1},         // nor the extension
    {"", "C:/x/T7310NUT", 3, false, false, 0},              // no extension, forward slashes
    {"/quiet", "T7310NUT.exe", 3, true, false, 0},
};

TEST(CommandLine, OptionsAndModel) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.arguments + "\" from " + c.program);
    const CommandLineOptions options = ParseCommandLine(c.arguments);
    EXPECT_EQ(options.runMode, c.runMode);
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.maintenance, c.maintenance);
    EXPECT_EQ(DetectModel(options.runMode, c.arguments, c.program), c.model);
  }
}

TEST(CommandLine, RunModeOutsideTheFourGivesNoModel) {
  for (int mode : {-1, 4, 100}) EXPECT_EQ(DetectModel(mode, "/network 7310MF", "T7310NUT.exe"), -1) << mode;
}

// The whole command line as Windows gives it: the program's own path (an installer's
// temporary folder, say) never chooses the mode or the model.
TEST(CommandLine, OnlyTheArgumentsCount) {
  struct Whole {
    const char* commandLine;
    const char* arguments;
    int runMode;
    int model;
  };
  const Whole kWhole[] = {
      {"\"C:\\Temp\\X30 /usb 7315MF\\T7310NUT.exe\" /network TS7310MF", "/network TS7310MF", 2, 0},
      {"\"C:\\Temp\\/network X30\\T7310NUT.exe\"", "", 3, 0},
      {"C:\\Temp\\/usb\\T7310NUT.exe /NoPortSelect\t X30", "/NoPortSelect\t X30", 0, 2},
      {"T7310NUT.exe", "", 3, 0},
      {"\"C:\\unterminated /usb", "", 3, 0},
  };
  for (const Whole& w : kWhole) {
    SCOPED_TRACE(w.commandLine);
    const std::string_view arguments = ArgumentsOf(w.commandLine);
    EXPECT_EQ(arguments, w.arguments);
    const CommandLineOptions options = ParseCommandLine(arguments);
    EXPECT_EQ(options.runMode, w.runMode);
    EXPECT_EQ(DetectModel(options.runMode, arguments, "C:\\Temp\\T7310NUT.exe"), w.model);
  }
}

TEST(CommandLine, ProgramBaseName) {
  EXPECT_EQ(ProgramBaseName("C:\\a.b\\T7310NUT.exe"), "T7310NUT");
  EXPECT_EQ(ProgramBaseName("C:T7310NUT.x.exe"), "T7310NUT.x");
  EXPECT_EQ(ProgramBaseName("C:\\dir\\"), "");
}

TEST(Titles, DeviceTitleAndWindowTitle) {
  const std::string device = DeviceTitle("tessaline 7310MF");
  EXPECT_EQ(device, "NORVEL TASCOMI tessaline 7310MF");
  EXPECT_EQ(WindowTitle(device, "Network Setup"), "NORVEL TASCOMI tessaline 7310MF Network Setup");
}

}  // namespace
}  // namespace tanzzurovo
