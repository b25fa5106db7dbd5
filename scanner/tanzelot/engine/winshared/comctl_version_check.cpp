/*
 * Compares the last component of a path with a fixed file name, and reduces a list of file
 * versions to 0 or 1. Neither function queries the system; the caller supplies the paths and
 * versions.
 */
#include "scanner/tanzelot/engine/winshared/comctl_version_check.h"

#include <algorithm>

namespace tanz {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsComctl32ModulePath(std::string_view module_path) {
  constexpr std::string_view kBaseName = "comctl32.dll";
  const std::size_t separator = module_path.find_last_of("\\/");
  const std::string_view base =
      separator == std::string_view::npos ? module_path : module_path.substr(separator + 1);
  return base.size() == kBaseName.size() &&
         std::equal(base.begin(), base.end(), kBaseName.begin(),
                    [](char a, char b) { return AsciiLower(a) == b; });
}

int Comctl6DecisionFor(const std::vector<FileVersion>& copies_read) {
  // all_of is true for an empty list, so without this return no copies would answer 1.
  if (copies_read.empty()) return 0;
  const bool all_themed =
      std::all_of(copies_read.begin(), copies_read.end(),
                  [](const FileVersion& v) { return v.major >= 6; });
  return all_themed ? 1 : 0;
}

}  // namespace tanz
