#pragma once
// The visual-styles half of the common controls check: which loaded modules are copies of
// the common controls library, and whether the versions read from them allow themes.
#include <string_view>
#include <vector>

namespace tanz {

struct FileVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  unsigned revision = 0;
};

// True when the base name of the module path is "comctl32.dll", in any case.
bool IsComctl32ModulePath(std::string_view module_path);

// 1 only when at least one copy was read and every copy read is version 6 or later:
// a process that also holds an older copy may draw some controls without themes.
int Comctl6DecisionFor(const std::vector<FileVersion>& copies_read);

}  // namespace tanz
