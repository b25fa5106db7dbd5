#pragma once
#include <string>

namespace faxinstall {

// Starts "<source folder>\drvhelp.exe <USB string>" hidden, writes its command line to
// the debugger output and waits for it a bounded time (2000 ms). The program's path is
// given to CreateProcess on its own and quoted in the command line, so a folder with a
// space can never start another program ("C:\pkg dir" is not "C:\pkg.exe").
void RunHelperProgram(const std::string& sourceFolder, const std::string& usbString);

}  // namespace faxinstall
