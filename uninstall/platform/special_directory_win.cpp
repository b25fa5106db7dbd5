/*
 * Turns directory numbers into paths and offers file lookups on a PathParts. SpecialDirectory
 * passes the number to Resolve, which tries the shell folders and then its own list of system
 * calls, and splits the text that comes back. A directory that cannot be found travels as an empty
 * text and ends as empty parts; only an unresolvable program path is thrown. Some numbers do more
 * than look up: they can create a file or a folder.
 */
#include "uninstall/platform/special_directory_win.h"

#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include "common/win/module_path.h"
#include "common/win/unique_handle.h"
#include "uninstall/platform/unresolved_path_exception.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

std::string WithBackslash(std::string path) {
  AddBackslash(path);
  return path;
}

// A directory from a call that fills a MAX_PATH buffer and returns its length.
template <typename Call>
std::string FromBuffer(Call call) {
  char buffer[MAX_PATH] = {};
  const UINT n = call(buffer, MAX_PATH);
  // When the buffer is too small these calls return the size they need instead of filling it, so a
  // value of MAX_PATH or more means there is no usable text.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(buffer, n);
}

std::string WindowsDirectory() {
  return FromBuffer([](char* b, UINT size) { return GetWindowsDirectoryA(b, size); });
}

std::string SystemDirectory() {
  return FromBuffer([](char* b, UINT size) { return GetSystemDirectoryA(b, size); });
}

std::string TempDirectory() {
  // GetTempPathA takes the size before the buffer, the reverse of the two calls above, hence the
  // swapped arguments. It does not check that the directory exists.
  return FromBuffer([](char* b, UINT size) { return static_cast<UINT>(GetTempPathA(size, b)); });
}

std::string PrinterDriverDirectory(const char* environment) {
  char buffer[MAX_PATH] = {};
  DWORD needed = 0;
  // The null server means this computer, and a null environment the one of the running system.
  // Level 1 returns the plain path text, so the character buffer can be passed as bytes.
  if (!GetPrinterDriverDirectoryA(nullptr, const_cast<char*>(environment), 1, reinterpret_cast<BYTE*>(buffer),
                                  sizeof buffer, &needed)) {
    return {};
  }
  buffer[MAX_PATH - 1] = '\0';
  return buffer;
}

std::string PrintProcessorDirectory() {
  char buffer[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer), sizeof buffer, &needed)) {
    return {};
  }
  buffer[MAX_PATH - 1] = '\0';
  return buffer;
}

// A new empty file "~~<unique>.tmp" in the temporary directory.
std::string NewTempFile() {
  const std::string dir = TempDirectory();
  if (dir.empty()) return {};
  char buffer[MAX_PATH] = {};
  // A unique number of 0 makes Windows pick an unused name and create the file, which then stays
  // on disk until someone deletes it.
  if (GetTempFileNameA(dir.c_str(), "~~", 0, buffer) == 0) return {};
  return buffer;
}

int ShellFolderId(int id) {
  switch (id) {
    case 6: return CSIDL_DESKTOP;
    case 7: return CSIDL_FAVORITES;
    case 9: return CSIDL_APPDATA;
    case 10: return CSIDL_INTERNET_CACHE;
    case 11: return CSIDL_COOKIES;
    case 12: return CSIDL_FONTS;
    case 13: return CSIDL_HISTORY;
    case 14: return CSIDL_NETHOOD;
    case 15: return CSIDL_PERSONAL;
    case 16: return CSIDL_PRINTHOOD;
    case 17: return CSIDL_PROGRAMS;
    case 18: return CSIDL_RECENT;
    case 19: return CSIDL_SENDTO;
    case 20: return CSIDL_STARTMENU;
    case 21: return CSIDL_STARTUP;
    case 22: return CSIDL_ALTSTARTUP;
    case 23: return CSIDL_COMMON_STARTUP;
    case 24: return CSIDL_COMMON_ALTSTARTUP;
    case 25: return CSIDL_TEMPLATES;
    case 30: return CSIDL_PROGRAM_FILES;
    case 31: return CSIDL_PRINTERS;
    case 32: return CSIDL_COMMON_PROGRAMS;
    // The mark for "not a shell folder" has to be negative, because CSIDL_DESKTOP is 0: id 6 must
    // still pass the test for csidl >= 0 in Resolve.
    default: return -1;
  }
}

// The program's own file. A path that cannot be resolved (none, longer than the texts
// hold, or one that names no file, as when a folder's name has characters the ANSI code
// page lacks) ends the program: every later step would look for its scripts and helpers
// in the wrong place.
std::string OwnProgramFile() {
  const std::string path = tanz::ModuleFileName(nullptr);
  const DWORD attributes = path.empty() || path.size() > kTextMax ? INVALID_FILE_ATTRIBUTES
                                                                  : GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw CFileSpecException(1);
  }
  return path;
}

std::string Resolve(int id, const OsInfo& os) {
  const int csidl = ShellFolderId(id);
  if (csidl >= 0) return os.IsWin32s() ? std::string() : ShellFolderPath(csidl, MAX_PATH);
  switch (id) {
    case 1: return OwnProgramFile();
    case 2: {
      PathParts own;
      SplitPath(OwnProgramFile(), own);
      return own.drive + own.directory;
    }
    // The empty test comes before the backslash is added, so that a failed query stays an empty
    // text. The cases below follow the same pattern.
    case 3: return WindowsDirectory().empty() ? std::string() : WithBackslash(WindowsDirectory());
    case 4: return SystemDirectory().empty() ? std::string() : WithBackslash(SystemDirectory());
    case 5: return TempDirectory().empty() ? std::string() : WithBackslash(TempDirectory());
    // Each request for this id creates another temporary file, so asking twice gives two different
    // paths.
    case 8: return NewTempFile();
    case 26: return PrinterDriverDirectory(nullptr).empty() ? std::string() : WithBackslash(PrinterDriverDirectory(nullptr));
    case 27: {
      // Names an environment explicitly, so this can differ from id 26, which uses the running
      // system's own.
      const std::string dir = PrinterDriverDirectory("Windows 4.0");
      return dir.empty() ? dir : WithBackslash(dir);
    }
    case 28:
    case 29: return PrintProcessorDirectory().empty() ? std::string() : WithBackslash(PrintProcessorDirectory());
    case 33: return ColorDirectory(os);
    case 34: {
      const std::string dir = FromBuffer([](char* b, UINT size) { return static_cast<UINT>(GetCurrentDirectoryA(size, b)); });
      return dir.empty() ? dir : WithBackslash(dir);
    }
    // The sum belongs wholly to the second branch of the conditional, so a failed query gives an
    // empty text and not a bare "INF" folder.
    case 35: return WindowsDirectory().empty() ? std::string() : WithBackslash(WindowsDirectory()) + "INF\\";
    default: return {};
  }
}

}  // namespace

std::string ShellFolderPath(int csidl, std::size_t size) {
  char buffer[MAX_PATH] = {};
  // Only S_OK will do: S_FALSE is also a success code, but it says that the folder does not exist.
  if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
  buffer[MAX_PATH - 1] = '\0';
  std::string path = WithBackslash(buffer);
  // The size is meant like a buffer size, with room for the terminator: for 260 the longest path
  // accepted is 259 characters, added backslash included.
  if (path.size() >= size || path.empty()) return {};
  return path;
}

int SpecialDirectory(PathParts& parts, int id, const OsInfo& os) {
  // Emptied before anything is resolved, so the parts hold no earlier path when the id is out of
  // range or Resolve throws. As the result is 1 even for a bad id, callers have to look at the
  // parts to learn whether a directory was found.
  parts.Clear();
  if (id < kFirstSpecialDirectory || id > kLastSpecialDirectory) return 1;
  // A path longer than the texts hold would be cut into another path: none is given.
  const std::string path = Resolve(id, os);
  if (path.size() <= kTextMax) SplitPath(path, parts);
  return 1;
}

int SearchFile(PathParts& parts, const std::string& searchPath) {
  const std::string name = parts.fileName + parts.extension;
  if (name.empty()) return 0;
  char found[MAX_PATH] = {};
  // A null path selects the system's own search order. No default extension is passed, since name
  // already carries it. On failure the parts stay as they were.
  const DWORD n = SearchPathA(searchPath.empty() ? nullptr : searchPath.c_str(), name.c_str(), nullptr, MAX_PATH,
                              found, nullptr);
  if (n == 0 || n >= MAX_PATH) return 0;
  SplitPath(found, parts);
  return 1;
}

int Exists(const PathParts& parts) {
  const std::string path = FilePath(parts);
  if (path.empty()) return 0;
  // Access 0 asks for no reading or writing, and full sharing avoids conflicts with programs that
  // have the file open. Without the backup-semantics flag a directory does not open, so it counts
  // as not existing.
  tanz::UniqueFileHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file ? 1 : 0;
}

std::string ColorDirectory(const OsInfo& os) {
  // Loaded by its full path: the program runs elevated, possibly from a download folder
  // that holds a planted copy.
  return ColorDirectoryFrom(tanz::SystemDirectoryFile("mscms.dll"), os);
}

std::string ColorDirectoryFrom(const std::string& libraryPath, const OsInfo& os) {
  // An empty library path skips the load and goes straight to the "Color" folder, as does a
  // library that fails to load, lacks the function or reports no directory.
  if (!os.IsWin32s() && !libraryPath.empty()) {
    tanz::UniqueModule library(LoadLibraryA(libraryPath.c_str()));
    using GetColorDirectoryAFn = BOOL(WINAPI*)(const char*, char*, DWORD*);
    const auto getColorDirectory =
        library ? reinterpret_cast<GetColorDirectoryAFn>(
                      reinterpret_cast<void*>(GetProcAddress(library.get(), "GetColorDirectoryA")))
                : nullptr;
    if (getColorDirectory) {
      char buffer[MAX_PATH] = {};
      // The call reads the buffer's size in bytes from here and writes the size it used or needs
      // back.
      DWORD size = sizeof buffer;
      if (getColorDirectory(nullptr, buffer, &size) && buffer[0] != '\0') {
        buffer[MAX_PATH - 1] = '\0';
        return WithBackslash(buffer);
      }
    }
  }
  const std::string system = SystemDirectory();
  if (system.empty()) return {};
  const std::string color = WithBackslash(system) + "Color";
  // The result is not looked at, because the call also fails when the folder is already there; the
  // path is returned either way.
  CreateDirectoryA(color.c_str(), nullptr);
  return color + "\\";
}

}  // namespace uninstall
