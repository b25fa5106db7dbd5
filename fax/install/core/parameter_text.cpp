/*
 * Splits the text into a fixed array of fields and reads the parameters of both exports from it by
 * position. Both parsers go through SplitParameterText, which leaves missing fields empty, so they
 * can index without checks. Folder text then passes UsableFolderOrEmpty, which yields a usable
 * folder or an empty string.
 */
#include "fax/install/core/parameter_text.h"

#include <algorithm>
#include <cstring>

#include "fax/install/core/source_folder.h"

namespace faxinstall {

namespace {

std::string StripSpaces(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const std::size_t last = field.find_last_not_of(' ');
  return field.substr(first, last - first + 1);
}

// The installer's own prefix of field 0; what it holds is the installer's business.
constexpr std::size_t kInstallerPrefixChars = 5;

std::string UsableFolderOrEmpty(std::string folder) {
  // The backslash goes first because the length check counts a separator of its own; a bare "C:\"
  // becomes "C:" and is refused.
  folder = WithoutTrailingBackslash(std::move(folder));
  return IsUsableSourceFolder(folder) ? folder : std::string();
}

}  // namespace

ParameterFields SplitParameterText(const char* text) {
  ParameterFields fields;
  if (text == nullptr) return fields;
  // Never reads past the terminator or beyond the characters used.
  std::size_t length = 0;
  while (length < kParameterTextChars && text[length] != '\0') ++length;

  std::size_t taken = 0;
  std::size_t pos = 0;
  // An empty field cannot hold a place: in "a//OFF", "OFF" is field 1. A field of spaces does, as
  // it is counted before it is stripped.
  while (pos < length && taken < kParameterFields) {
    if (text[pos] == '/') {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < length && text[end] != '/') ++end;
    const std::size_t cut = std::min(end - pos, kParameterFieldChars);
    fields[taken++] = StripSpaces(std::string(text + pos, cut));
    // Continues at the separator, not at the cut, so the tail of an overlong field does not become
    // the next field.
    pos = end;
  }
  return fields;
}

InstallParameters ParseInstallParameters(const char* text) {
  const ParameterFields fields = SplitParameterText(text);
  InstallParameters params;
  if (fields[0].size() > kInstallerPrefixChars) {
    params.sourceFolder = UsableFolderOrEmpty(fields[0].substr(kInstallerPrefixChars));
  }
  if (fields[1] == "USB") {
    params.connection = Connection::kUsb;
  } else if (fields[1] == "NET") {
    params.connection = Connection::kNetwork;
  }
  params.skipUsbWait = fields[2] == "OFF";
  return params;
}

std::string ParseUninstallSourceFolder(const char* text) {
  return UsableFolderOrEmpty(SplitParameterText(text)[0]);
}

}  // namespace faxinstall
