// Writes the helper's resource scripts from the text tables:
//   faxinstall_write_dialog_resources <texts folder> <shipped .rc> <tagged test .rc>
// The scripts are kept in the repository, so the cross builds need no host tool; the
// native test fails when they no longer match the tables.
#include <cstdio>
#include <fstream>
#include <string>

#include "fax/install/core/dialog_resource_script.h"
#include "fax/install/core/dialog_text_files.h"

namespace {

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) std::fprintf(stderr, "%s: cannot be written\n", path);
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <texts folder> <shipped .rc> <tagged test .rc>\n", argv[0]);
    return 2;
  }
  const faxinstall::DialogTextFilesResult tables = faxinstall::ReadDialogTextFiles(argv[1]);
  if (!tables.error.empty()) {
    std::fprintf(stderr, "%s\n", tables.error.c_str());
    return 1;
  }
  using faxinstall::LanguageTags;
  const bool written =
      WriteFile(argv[2], DialogResourceScript(tables.languages, LanguageTags::kNone)) &&
      WriteFile(argv[3], DialogResourceScript(tables.languages, LanguageTags::kTagOtherLanguages));
  return written ? 0 : 1;
}
