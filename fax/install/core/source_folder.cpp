/*
 * Judges a folder by the form of its text, without looking at the disk. IsUsableSourceFolder and
 * JoinPath apply the same sum, folder + 1 + name against 259, so an accepted folder of up to 239
 * characters joins with a 19-character name: 239 + 1 + 19 = 259.
 */
#include "fax/install/core/source_folder.h"

namespace faxinstall {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\" followed by at least one character.
bool IsDriveFolder(const std::string& folder) {
  return folder.size() > 3 && IsDriveLetter(folder[0]) && folder[1] == ':' && folder[2] == '\\';
}

// "\\server\share" with a server and a share name.
bool IsShareFolder(const std::string& folder) {
  // The shortest share is "\\a\b", five characters.
  if (folder.size() < 5 || folder[0] != '\\' || folder[1] != '\\') return false;
  const std::size_t serverEnd = folder.find('\\', 2);
  // A backslash found at 2 means an empty server name, as in "\\\share".
  if (serverEnd == std::string::npos || serverEnd == 2) return false;
  return serverEnd + 1 < folder.size() && folder[serverEnd + 1] != '\\';
}

}  // namespace

std::string WithoutTrailingBackslash(std::string folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool IsUsableSourceFolder(const std::string& folder) {
  if (!IsDriveFolder(folder) && !IsShareFolder(folder)) return false;
  return folder.size() + 1 + kTempNameChars <= kMaxPathChars;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.size() + 1 + name.size() > kMaxPathChars) return std::string();
  return folder + "\\" + name;
}

}  // namespace faxinstall
