/*
 * Walks kProgramSubfolder part by part, joining each to the path so far, so every level is the
 * parent of the next.
 */
#include "fax/install/core/program_folder.h"

#include "fax/install/core/source_folder.h"

namespace faxinstall {

std::vector<std::string> ProgramFolderLevels(const std::string& programFiles) {
  const std::string base = WithoutTrailingBackslash(programFiles);
  if (base.empty()) return {};
  std::vector<std::string> levels;
  std::string path = base;
  const std::string sub = kProgramSubfolder;
  std::size_t start = 0;
  while (start <= sub.size()) {
    std::size_t end = sub.find('\\', start);
    if (end == std::string::npos) end = sub.size();
    path = JoinPath(path, sub.substr(start, end - start));
    // One level that is too long discards the shorter ones as well.
    if (path.empty()) return {};
    levels.push_back(path);
    // After the last part this lies one past the end and stops the loop.
    start = end + 1;
  }
  return levels;
}

}  // namespace faxinstall
