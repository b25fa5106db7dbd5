/*
 * Carries out the removal steps that reach into other components: driver INF files, hook
 * libraries, services and a separate program. An INF is found by reading its strings, and the bare
 * name found is what the uninstall step takes. Hooks and services come from lists in the
 * database's remove set, and an entry that fails is passed over so the rest still run. The program
 * is located first, then started, and the process handle kept from the start is what later polling
 * reads.
 */
#include "uninstall/removal_win/system_removal_win.h"

#include <setupapi.h>

#include <vector>

#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/rules/file_name_rules.h"
#include "uninstall/rules/kept_objects.h"
#include "uninstall/rules/oem_inf_match.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// Null is the invalid value because LoadLibraryExA reports failure that way. A function pointer
// taken from the library is usable only while its UniqueModule lives.
struct ModuleTraits {
  using pointer = HMODULE;
  static pointer invalid() { return nullptr; }
  static void close(pointer handle) { FreeLibrary(handle); }
};
using UniqueModule = tanz::UniqueHandle<ModuleTraits>;

std::string Special(int id, const OsInfo& os) {
  PathParts parts;
  SpecialDirectory(parts, id, os);
  return FolderPath(parts);
}

// A folder of that name does not count, nor does a path whose attributes cannot be read.
bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The Windows 4 style INF files of the folder, as the list SetupAPI writes (names, each
// ending in a zero, a second zero at the end); empty when it cannot be read. The folder is
// named rather than left to SetupAPI, and the list is read into a buffer that grows as it
// is asked to rather than sized by a query first: Wine's SetupAPI lists nothing of that
// style for "no folder", and its size query answers 0 (with error 87).
std::vector<char> InfFileList(const std::string& folder) {
  std::vector<char> list(16384);
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD needed = 0;
    const DWORD size = static_cast<DWORD>(list.size() - 1);  // a last zero the list cannot overwrite
    if (SetupGetInfFileListA(folder.c_str(), INF_STYLE_WIN4, list.data(), size, &needed)) return list;
    // Growing helps only when SetupAPI asks for more than it was offered; any other error ends the
    // attempts.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size) break;
    // The extra byte makes the next offered size equal the request: needed 20000 gives a list of
    // 20001 and a size of 20000.
    list.assign(static_cast<std::size_t>(needed) + 1, '\0');
  }
  return {};
}

}  // namespace

std::string SystemFolder() {
  char path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  // When the buffer is too short the call returns the size it wants, not a length, so such a
  // result counts as no path.
  std::string folder(path, length < MAX_PATH ? length : 0);
  AddBackslash(folder);
  return folder;
}

// Returns the first match as a bare file name without its folder. Only names starting with OEM are
// opened, and the driver is compared with PrinterName1 in each one's Strings section.
std::string SetupApiOemInfs::FindForDriver(const std::string& driver) {
  char windows[MAX_PATH] = {};
  if (GetWindowsDirectoryA(windows, MAX_PATH) == 0) return {};
  const std::vector<char> list = InfFileList(std::string(windows) + "\\INF");
  std::size_t pos = 0;
  while (std::optional<std::string> name = NextListString(list.data(), list.size(), &pos)) {
    if (name->size() < 3 || !TextsEqual(name->substr(0, 3), "OEM")) continue;
    // The path must be full: the profile functions look for a bare name in the Windows folder, not
    // in INF.
    const std::string path = std::string(windows) + "\\INF\\" + *name;
    char value[1024] = {};
    GetPrivateProfileStringA("Strings", "PrinterName1", "", value, sizeof value - 1, path.c_str());
    if (PrinterName1NamesDriver(value, driver)) return *name;
  }
  return {};
}

// The function is looked up at run time, so a SetupAPI without it makes this do nothing.
// SUOI_FORCEDELETE removes the INF even while devices still use it.
void SetupApiOemInfs::Uninstall(const std::string& infFileName) {
  using Uninstaller = BOOL(WINAPI*)(PCSTR, DWORD, PVOID);
  UniqueModule setupapi(LoadLibraryExA((SystemFolder() + "setupapi.dll").c_str(), nullptr, 0));
  if (!setupapi) return;
  auto uninstallInf = reinterpret_cast<Uninstaller>(
      reinterpret_cast<void*>(GetProcAddress(setupapi.get(), "SetupUninstallOEMInfA")));
  if (uninstallInf != nullptr) uninstallInf(infFileName.c_str(), SUOI_FORCEDELETE, nullptr);
}

void CallHooks(const UninstallDatabase& database, HWND pane, HINSTANCE instance) {
  const EntryList& hooks = database.removeSet.List(ListKind::Hooks);
  if (hooks.empty()) return;
  const std::string driverFolder = Special(26, database.osInfo);
  const std::string programFolder = Special(2, database.osInfo);
  using Hook = int(WINAPI*)(HWND, HINSTANCE, LPCSTR, int);
  for (const std::string& entry : hooks) {
    // An entry reads "file,function": "hook.dll,Clean" calls Clean in hook.dll. Without a function
    // name there is nothing to call.
    std::string file = entry;
    const std::optional<std::string> exportName = SplitAt(file, ',');
    if (file.empty() || !exportName || exportName->empty()) continue;
    PathParts parts;
    SplitPath(file, parts);
    // A folder in the entry is dropped here, since the library is looked for only in the two
    // folders above; a drive is kept for the check below.
    const std::string name = parts.fileName + parts.extension;
    // A library of the two folders, by a plain name: never a folder, a pattern or a stream.
    if (const Refusal refusal = CheckPlainFileName(parts.drive + name); refusal != Refusal::kNone) {
      LogRefusal(entry, RefusalName(refusal));
      continue;
    }
    std::string library = driverFolder + name;
    // The driver folder wins when both folders hold the file.
    if (!FileExists(library) && FileExists(programFolder + name)) library = programFolder + name;
    if (!FileExists(library)) continue;
    // By its full path, with its own folder searched for what it needs; the current
    // directory stays as it is.
    UniqueModule module(LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module) continue;
    auto hook = reinterpret_cast<Hook>(reinterpret_cast<void*>(GetProcAddress(module.get(), exportName->c_str())));
    if (hook != nullptr) {
      hook(pane, instance, programFolder.c_str(), 0);
      // The library is unloaded at the end of this round, so it stays mapped for one more second
      // after the hook returns.
      Sleep(1000);
    }
  }
}

// Names must be the services' key names, not their display names, because OpenServiceA takes only
// those. A service that cannot be opened is skipped.
void RemoveServices(UninstallDatabase& database) {
  if (!database.osInfo.IsNT()) return;
  UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
  if (!manager) return;
  for (const std::string& name : database.removeSet.List(ListKind::Services)) {
    if (name.empty()) continue;
    if (IsPrintSpoolerService(name)) {
      LogRefusal(name, "the print service");
      continue;
    }
    UniqueServiceHandle service(OpenServiceA(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
    if (!service) continue;
    // DeleteService only marks the service; it goes once it has stopped and its handles are
    // closed. One already marked is in the same state, so both ask for a restart.
    if (DeleteService(service.get()) || GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE) database.rebootNeeded = 1;
  }
}

std::string MaskingProgram::Find(const std::string& fileName) {
  UniqueRegistryKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM\\OEMPaths", 0, KEY_READ, key.put()) !=
      ERROR_SUCCESS) {
    return {};
  }
  for (DWORD index = 0;; ++index) {
    char name[256] = {};
    char data[260] = {};
    // Both sizes are set again each round because RegEnumValueA overwrites them with the lengths
    // it read. The byte held back from data keeps the text ended even if the stored value has no
    // zero.
    DWORD nameSize = sizeof name;
    DWORD dataSize = sizeof data - 1;
    DWORD type = 0;
    const LONG result =
        RegEnumValueA(key.get(), index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) return {};
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    std::string path = data;
    if (path.empty()) continue;
    if (!EndsWithBackslash(path)) path += '\\';
    path += fileName;
    // Opening for reading doubles as the existence test, and a folder of that name fails it.
    // Sharing read and write lets it succeed while others have the file open.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
  }
}

bool MaskingProgram::Start(const std::string& path) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The program comes from the path argument, so this line holds only the switch. The leading
  // blank stands for an empty program name, which makes usual parsing see /d as the first
  // argument.
  char commandLine[] = " /d";
  if (!CreateProcessA(path.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  // The process handle is kept for Running; a failed start leaves the earlier one in place.
  process_.reset(process.hProcess);
  return true;
}

// Does not wait, so it can be polled; false before a start and after Forget.
bool MaskingProgram::Running() const {
  DWORD code = 0;
  return process_ && GetExitCodeProcess(process_.get(), &code) && code == STILL_ACTIVE;
}

}  // namespace uninstall
