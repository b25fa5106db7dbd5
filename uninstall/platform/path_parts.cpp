/*
 * Cuts a path into its parts and joins them again, holding the results to the text width.
 * SplitPath leaves fullPath alone; FolderPath and AppendSubfolder rebuild it from the parts.
 */
#include "uninstall/platform/path_parts.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {

void SplitPath(const std::string& path, PathParts& parts) {
  parts.drive.clear();
  parts.directory.clear();
  parts.fileName.clear();
  parts.extension.clear();
  std::string rest = path;
  // After a lead byte the colon would be half of a character, not a drive mark.
  if (rest.size() >= 2 && rest[1] == ':' && !IsLeadByte(static_cast<unsigned char>(rest[0]))) {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::size_t lastSeparator = std::string::npos;
  std::size_t lastDot = std::string::npos;
  for (std::size_t pos = 0; pos < rest.size(); pos += CharLengthAt(rest, pos)) {
    // The second byte of a double-byte character can equal a backslash, so only single-byte
    // characters are tested.
    if (CharLengthAt(rest, pos) != 1) continue;
    if (rest[pos] == '\\' || rest[pos] == '/') {
      lastSeparator = pos;
      // Dots before a separator belong to a folder name and must not start the extension.
      lastDot = std::string::npos;
    } else if (rest[pos] == '.') {
      lastDot = pos;
    }
  }
  const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
  parts.directory = CutToWidth(rest.substr(0, nameStart));
  // For "\dir\a.b.txt" the name starts at 5 and the last dot is at 8, giving "a.b" and ".txt".
  const std::size_t nameEnd = lastDot == std::string::npos ? rest.size() : lastDot;
  parts.fileName = CutToWidth(rest.substr(nameStart, nameEnd - nameStart));
  parts.extension = CutToWidth(rest.substr(nameEnd));
}

const std::string& FolderPath(PathParts& parts) {
  parts.fullPath = CutToWidth(parts.drive + parts.directory);
  return parts.fullPath;
}

const std::string& AppendSubfolder(PathParts& parts, const std::string& name) {
  if (!name.empty()) {
    AddBackslash(parts.directory);
    AppendText(parts.directory, name);
    AddBackslash(parts.directory);
  }
  parts.fullPath = FilePath(parts);
  return parts.fullPath;
}

std::string FilePath(const PathParts& parts) {
  return CutToWidth(parts.drive + parts.directory + parts.fileName + parts.extension);
}

}  // namespace uninstall
