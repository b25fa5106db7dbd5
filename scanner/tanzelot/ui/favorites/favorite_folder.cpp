/*
 * Finds or makes a writable folder, giving way to other names where the wanted one fails. Ensure
 * handles one path; when creation fails it goes up to the parent through EnsureViaParent and comes
 * back down, with EnsureSuffixed trying numbered names on the level that failed. The three call
 * each other and draw on one budget, which is what bounds the recursion.
 */
#include "scanner/tanzelot/ui/favorites/favorite_folder.h"

#include <cctype>

namespace tanzelot {
namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsDriveRoot(const std::string& path) {
  return path.size() == 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

class FolderMaker {
 public:
  explicit FolderMaker(FolderSystem& fs) : fs_(fs) {}

  bool Ensure(const std::string& input, std::string* out) {
    if (budget_ <= 0) return false;
    --budget_;
    const std::string path = WithoutTrailingBackslash(input);
    if (path.empty()) return false;
    const bool root = IsDriveRoot(path);
    if (root && !fs_.VolumeAnswers(path + "\\")) return false;
    // For a root the backslash is put back, since "C:" alone names the current folder of that
    // drive.
    const std::string probe = root ? path + "\\" : path;
    PathState state = fs_.StateOf(probe);
    if (state == PathState::kMissing) {
      if (!fs_.CreateFolder(probe)) return root ? false : EnsureViaParent(path, out);
      state = fs_.StateOf(probe);
    }
    // A denied query does not show whether a folder is there, so the write probe decides.
    if (state != PathState::kFolder && state != PathState::kAccessDenied) return false;
    if (!fs_.FolderWritable(probe)) return false;
    *out = path + "\\";
    return true;
  }

 private:
  // The level could not be created: make its parent (or a suffixed one) first, then
  // this level (or a suffixed one) inside it.
  bool EnsureViaParent(const std::string& path, std::string* out) {
    // If "C:\a" is a file and "C:\a\b" is wanted, the parent becomes "C:\a_0\" and the result
    // "C:\a_0\b\".
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos) return false;
    const std::string parent = path.substr(0, slash);
    if (EqualNoCase(parent, path)) return false;
    std::string made;
    if (!Ensure(parent, &made) && !EnsureSuffixed(parent, &made)) return false;
    std::string name = path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // On this path the name loses its last extension: "Scan.v2" becomes "Scan", while ".cfg" stays
    // because its dot is at index 0.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    const std::string rebuilt = made + name;
    return Ensure(rebuilt, out) || EnsureSuffixed(rebuilt, out);
  }

  bool EnsureSuffixed(const std::string& path, std::string* out) {
    // The loop ends because each Ensure call uses up at least one attempt; the suffix has no limit
    // of its own.
    for (int i = 0; budget_ > 0; ++i) {
      if (Ensure(path + "_" + std::to_string(i), out)) return true;
    }
    return false;
  }

  FolderSystem& fs_;
  int budget_ = kEnsureFolderBudget;
};

}  // namespace

int EnsureFolder(FolderSystem& fs, const std::string& path, std::string* out) {
  std::string made;
  if (!FolderMaker(fs).Ensure(path, &made)) return -1;
  *out = made;
  return 0;
}

std::string DefaultFavoriteFolder(const std::string& appDataFolder, const std::string& deviceName) {
  return WithoutTrailingBackslash(appDataFolder) + "\\NORVEL TASCOMI\\" + deviceName + "\\Scanner";
}

std::string ChooseFavoriteFolder(FolderSystem& fs, const std::string& rememberedFolder,
                                 const std::string& appDataFolder, const std::string& deviceName) {
  std::string folder = WithoutTrailingBackslash(rememberedFolder);
  if (folder.empty() || fs.StateOf(folder) == PathState::kMissing) {
    folder = DefaultFavoriteFolder(appDataFolder, deviceName);
    // Input and output are the same string, which works because EnsureFolder assigns only at its
    // end. On failure the folder keeps the default path, and the backslash is added below.
    EnsureFolder(fs, folder, &folder);
  }
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string FolderOfFile(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace tanzelot
