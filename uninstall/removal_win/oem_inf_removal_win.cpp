/*
 * Deletes the OEM INF files whose chosen line matches the text in the database, together with
 * their PNF files. RemoveMatchingOemInfs first gathers the search results, then hands them one by
 * one to DeleteMatchingOemInf, which checks name, attributes and content before it deletes. Failed
 * deletions are not reported.
 */
#include "uninstall/removal_win/oem_inf_removal_win.h"

#include <algorithm>
#include <vector>

#include "common/win/unique_handle.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/rules/oem_inf_match.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// A folder or a link can bear the name of an INF file; neither is read or deleted.
constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
constexpr DWORD kProtection = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The leading bytes of a file, at most `count` of them.
std::string LeadingBytes(const std::string& path, std::size_t count) {
  // Empty when the file cannot be opened, shorter than count when it ends early. A count of 100000
  // is read as 65536 and then 34464 bytes.
  tanz::UniqueFileHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  std::string bytes;
  std::vector<char> buffer(64 * 1024);
  while (bytes.size() < count) {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), count - bytes.size()));
    if (!ReadFile(file.get(), buffer.data(), wanted, &read, nullptr) || read == 0) break;
    bytes.append(buffer.data(), read);
  }
  return bytes;
}

void DeleteWithAttributes(const std::string& path, DWORD attributes) {
  // DeleteFileA fails on a read-only file, so the protecting attributes go first.
  SetFileAttributesA(path.c_str(), attributes & ~kProtection);
  DeleteFileA(path.c_str());
}

}  // namespace

void DeleteMatchingOemInf(const std::string& name, DWORD attributes, const std::string& folder,
                          const UninstallDatabase& database) {
  // The search matches short 8.3 names too: "oem1.infx" is found for "oem*.inf".
  if (!IsOemInfName(name) || (attributes & kNotAFile) != 0) return;
  const std::string path = folder + name;
  const int lineNumber = database.oemInfMatchLineNumber;
  if (!OemInfMatches(LeadingBytes(path, OemInfBytesNeeded(lineNumber)), lineNumber, database.oemInfMatchLineString)) {
    return;
  }
  DeleteWithAttributes(path, attributes);
  const std::string pnf = folder + PnfNameOf(name);
  // The PNF is looked at separately: it may be missing or have other attributes than its INF.
  const DWORD pnfAttributes = GetFileAttributesA(pnf.c_str());
  if (pnfAttributes != INVALID_FILE_ATTRIBUTES && (pnfAttributes & kNotAFile) == 0) {
    DeleteWithAttributes(pnf, pnfAttributes);
  }
}

void RemoveMatchingOemInfs(const UninstallDatabase& database) {
  char windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string folder(windows, length);
  // "C:\WINDOWS" becomes "C:\WINDOWS\inf\"; the separator at the end is needed because names are
  // appended directly.
  AddBackslash(folder);
  folder += "inf\\";
  // Each file is judged once as the search finds it; the deletions do not disturb the search.
  std::vector<WIN32_FIND_DATAA> found;
  WIN32_FIND_DATAA entry = {};
  UniqueFindHandle search(FindFirstFileA((folder + "oem*.inf").c_str(), &entry));
  if (!search) return;
  do {
    found.push_back(entry);
  } while (FindNextFileA(search.get(), &entry));
  search.reset();
  for (const WIN32_FIND_DATAA& file : found) DeleteMatchingOemInf(file.cFileName, file.dwFileAttributes, folder, database);
}

}  // namespace uninstall
