#pragma once
// The utility's command line: the options the installer passes and the choice of the
// device model. The installer's options are recognised anywhere in the text and are
// case-sensitive (the installer writes them so).
#include <string_view>

namespace tanzzurovo {

namespace runmode {
constexpr int kNoPortSelect = 0;  // "/NoPortSelect": ask USB or network first
constexpr int kUsb = 1;           // "/usb"
constexpr int kNetwork = 2;       // "/network"
constexpr int kIpSelectOnly = 3;  // no option: started by the data source
}  // namespace runmode

struct CommandLineOptions {
  int runMode = runmode::kIpSelectOnly;
  bool quiet = false;        // "/quiet"
  bool maintenance = false;  // "/mentenance" (the installer spells it so)
};

// `arguments` is the command line after the program's name (WinMain's text). Of the
// mode options the last of "/NoPortSelect", "/usb", "/network" that occurs wins, in
// that order, whatever their places in the text.
CommandLineOptions ParseCommandLine(std::string_view arguments);

// The arguments of a whole command line, as WinMain receives them: what follows the
// program's name (quoted or not) and the blanks after it.
std::string_view ArgumentsOf(std::string_view commandLine);

// The program's file name without folder and extension ("T7310NUT" of
// "C:\x\T7310NUT.exe").
std::string_view ProgramBaseName(std::string_view programPath);

// Model index 0, 1 or 2, or -1. Modes 0-2 look for "7310MF", "7315MF", "X30" in the
// upper-cased arguments; mode 3 for "7310", "7315", "X30" in the upper-cased base name
// of the program; the first key that occurs wins. Any other mode gives -1.
int DetectModel(int runMode, std::string_view arguments, std::string_view programPath);

}  // namespace tanzzurovo
