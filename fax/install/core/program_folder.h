#pragma once
// Where the fax driver files go: below the Program Files folder the system reports.
#include <string>
#include <vector>

namespace faxinstall {

inline constexpr const char kProgramSubfolder[] = "NORVEL TASCOMI\\tessaline 7310MF\\Fax";

// The three levels to create, outermost first; empty when the innermost would not fit
// the 260-character path buffers.
std::vector<std::string> ProgramFolderLevels(const std::string& programFiles);

}  // namespace faxinstall
