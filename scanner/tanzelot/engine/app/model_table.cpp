/*
 * Holds the fixed table of models and the two ways into it: by number, and by the folder a module
 * lies in.
 */
#include "scanner/tanzelot/engine/app/model_table.h"

#include <string>

namespace tanzelot {
namespace {

// A row's position is its model number, so reordering rows renumbers the models. Folder keys must
// be lower case, because the search lowers the path and not the key.
constexpr ModelInfo kModels[kModelCount] = {
    {"ts7310mf", "TS7310MF", "tessaline", "NORVEL TASCOMI ts7310MF TWAIN", "STR_S_DEVNAME_7310MF", 'y',
     "NORVEL TASCOMI tessaline 7310MF Scanner", "1.3.6.1.4.1.54321.2.7310"},
    {"ts7315mf", "TS7315MF", "tessaline", "NORVEL TASCOMI ts7315MF TWAIN", "STR_S_DEVNAME_7315MF", 'z',
     "NORVEL TASCOMI tessaline 7315MF Scanner", nullptr},
    {"cv_x30", "CVX30", "corvan", "NORVEL TASCOMI corvan X30 TWAIN", "STR_S_DEVNAME_CX30", '{',
     "NORVEL TASCOMI corvan X30 Scanner", nullptr},
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The directory part of a path, as the C library's path splitter gives it: after the
// drive, up to and including the last separator.
std::string_view DirectoryPart(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

}  // namespace

const ModelInfo* FindModel(int index) {
  if (index < 0 || index >= kModelCount) return nullptr;
  return &kModels[index];
}

int ModelFromModulePath(std::string_view modulePath) {
  std::string dir(DirectoryPart(modulePath));
  for (char& c : dir) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (int i = 0; i < kModelCount; ++i) {
    if (dir.find(kModels[i].folderKey) != std::string::npos) return i;
  }
  return -1;
}

}  // namespace tanzelot
