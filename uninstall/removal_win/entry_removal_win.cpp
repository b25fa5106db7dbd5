/*
 * Takes the entries of the database's remove set and deletes what they name: files, shortcuts and
 * their group folders, lines of INI files and autorun values. Entries are text that is split at
 * commas or an equals sign; a name that fails its check is logged and left alone.
 * CollectOemPathDirectories has to run before RemoveFiles, which sweeps the folders it adds to the
 * Directories list. A file deletion that can only be scheduled sets rebootNeeded, which the end of
 * the removal reads.
 */
#include "uninstall/removal_win/entry_removal_win.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/platform/system_changes_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/removal_win/folder_resolver_win.h"
#include "uninstall/removal_win/oem_inf_removal_win.h"
#include "uninstall/removal_win/windows_tree_files_win.h"
#include "uninstall/rules/autorun_rules.h"
#include "uninstall/rules/deletion_rules.h"
#include "uninstall/rules/file_name_rules.h"
#include "uninstall/rules/ini_key_removal.h"
#include "uninstall/rules/kept_objects.h"
#include "uninstall/rules/oem_paths_sweep.h"
#include "uninstall/rules/tree_deletion.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

constexpr int kStringRunKey = 51;

// Callers append names straight to the result and take a text shorter than two characters as no
// folder.
std::string Special(int id, const OsInfo& os) {
  PathParts parts;
  SpecialDirectory(parts, id, os);
  return FolderPath(parts);
}

// The file of a Files entry in the flat, searched and OEMPaths folders; name is the
// entry's plain file name, file the entry up to its "=".
void DeleteFileEverywhere(UninstallDatabase& database, const FileDirectories& directories, const std::string& file,
                          const std::string& name, FolderResolver& resolver, const GuardedFolders& guarded) {
  WindowsTreeFiles files(database.osInfo);
  for (const std::string& folder : directories.flat) {
    if (DeleteNamedFile(folder, name, database.osInfo) == FileDeletion::kScheduled) database.rebootNeeded = 1;
  }
  for (const std::string& folder : directories.searched) {
    if (DeleteInTree(files, folder, name, 2, false).scheduled) database.rebootNeeded = 1;
  }
  for (const std::string& value : database.removeSet.List(ListKind::Directories)) {
    if (SweepOemPathsFolder(files, resolver, value, file, guarded).scheduled) database.rebootNeeded = 1;
  }
}

// The plain file name of an entry's file part (its folders are the removal's own choice),
// or nothing, logged, when the name is no plain name.
std::optional<std::string> PlainFileNameOf(const std::string& file, const std::string& entry) {
  PathParts parts;
  SplitPath(file, parts);
  // Folders are dropped: "sub\x.dll" gives "x.dll".
  const std::string name = parts.fileName + parts.extension;
  // SplitPath also takes a drive off the front: "C:x.dll" is no plain name.
  if (const Refusal refusal = CheckPlainFileName(parts.drive + name); refusal != Refusal::kNone) {
    LogRefusal(entry, RefusalName(refusal));
    return std::nullopt;
  }
  return name;
}

}  // namespace

FileDirectories BuildFileDirectories(const OsInfo& os) {
  struct Row {
    int id;
    bool searched;
    // Id 27, for example, joins the searched list on NT and is skipped elsewhere.
    bool ntOnly;
  } const rows[] = {{26, true, false}, {4, false, false},  {3, false, false}, {28, true, false},
                    {33, false, false}, {35, true, false}, {27, true, true},  {29, true, true}};
  FileDirectories directories;
  for (const Row& row : rows) {
    if (row.ntOnly && !os.IsNT()) continue;
    const std::string path = Special(row.id, os);
    if (path.size() < 2) continue;
    (row.searched ? directories.searched : directories.flat).push_back(path);
  }
  // Two ids can lead to the same folder; it then needs only one pass.
  SortAndUnique(directories.flat);
  SortAndUnique(directories.searched);
  return directories;
}

// Adds the string values of the OEMPaths key to the folders already in the list; without the key,
// the list is only sorted and freed of duplicates.
void CollectOemPathDirectories(UninstallDatabase& database) {
  EntryList& directories = database.removeSet.List(ListKind::Directories);
  UniqueRegistryKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths", 0, KEY_READ, key.put()) ==
      ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      char name[260] = {};
      char data[260] = {};
      // Both sizes are set anew for each value, because RegEnumValueA overwrites them with the
      // lengths it found.
      DWORD nameSize = sizeof name;
      // One byte is held back for the terminator written below, as registry strings may be stored
      // without one.
      DWORD dataSize = sizeof data - 1;
      DWORD type = 0;
      const LONG result = RegEnumValueA(key.get(), index, name, &nameSize, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data), &dataSize);
      if (result == ERROR_NO_MORE_ITEMS) break;
      if (result != ERROR_SUCCESS || type != REG_SZ) continue;
      data[std::min<DWORD>(dataSize, sizeof data - 1)] = '\0';
      if (data[0] != '\0') directories.push_back(data);
    }
  }
  SortAndUnique(directories);
}

void RemoveShortcuts(UninstallDatabase& database) {
  const OsInfo& os = database.osInfo;
  EntryList entries = database.removeSet.List(ListKind::Shortcuts);
  SortAndUnique(entries);
  WindowsFolderResolver resolver;
  // Backwards, so that "Tools,App" comes before "Tools": a group folder can go only after its
  // shortcuts.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::vector<std::string> parts = SplitAtFirst(*it, ',', 3);
    // Missing fields become empty texts, so the indexes below are valid for an entry with a group
    // alone.
    parts.resize(3);
    const std::string group = Unquoted(parts[0]);
    const std::string shortcut = Unquoted(parts[1]);
    const std::string location = Unquoted(parts[2]);
    if (group.empty()) continue;
    if (const Refusal refusal = CheckShortcutGroup(group); refusal != Refusal::kNone) {
      LogRefusal(group, RefusalName(refusal));
      continue;
    }
    if (!shortcut.empty()) {
      if (const Refusal refusal = CheckPlainFileName(shortcut); refusal != Refusal::kNone) {
        LogRefusal(group + "," + shortcut, RefusalName(refusal));
        continue;
      }
      struct Folder {
        int id;
        bool withGroup;
      };
      // These two folders hold the shortcut inside the group's folder; the STARTUP ones hold it
      // directly.
      std::vector<Folder> table = {{17, true}, {32, true}};
      if (TextsEqual(location, "STARTUP")) {
        for (const int id : {21, 22, 23, 24}) table.push_back({id, false});
      }
      PathParts name;
      SplitPath(shortcut, name);
      for (const Folder& folder : table) {
        std::string path = Special(folder.id, os);
        if (path.size() < 2) continue;
        if (folder.withGroup) path += group + "\\";
        // A group folder that is a link, or lies below one, may lead anywhere.
        if (const Refusal refusal = CheckFolderNotLinked(path, resolver); refusal != Refusal::kNone) {
          LogRefusal(path, RefusalName(refusal));
          continue;
        }
        // The entry need not give the link's extension: "App" tries "App", "App.LNK" and
        // "App.PIF".
        DeleteNamedFile(path, shortcut, os);
        DeleteNamedFile(path, name.fileName + ".LNK", os);
        DeleteNamedFile(path, name.fileName + ".PIF", os);
      }
      continue;
    }
    std::string folder = Special(os.IsNT() ? 32 : 17, os);
    if (folder.size() < 2) continue;
    folder += group;
    if (const Refusal refusal = CheckFolderNotLinked(folder, resolver); refusal != Refusal::kNone) {
      LogRefusal(folder, RefusalName(refusal));
      continue;
    }
    // Waits up to three seconds for the folder to become empty, looking every 100 ms. GetTickCount
    // wraps to zero after about 49.7 days; now < start catches that and ends the wait.
    const DWORD start = GetTickCount();
    while (!IsDirectoryEmpty(folder)) {
      const DWORD now = GetTickCount();
      if (now < start || now - start >= 3000) break;
      Sleep(100);
    }
    // A group that still holds something else stays.
    if (IsDirectoryEmpty(folder)) RemoveDirectoryA(folder.c_str());
  }
}

// An entry is file, section and key; whatever follows a third comma is split off and not used. The
// file is looked for in the Windows directory by its plain name.
void RemoveIniEntries(UninstallDatabase& database) {
  char windows[MAX_PATH] = {};
  if (GetWindowsDirectoryA(windows, MAX_PATH) == 0) return;
  for (const std::string& entry : database.removeSet.List(ListKind::DeleteIni)) {
    std::vector<std::string> parts = SplitAtFirst(entry, ',', 4);
    if (parts.size() < 3 || parts[0].empty() || parts[1].empty() || parts[2].empty()) continue;
    const std::optional<std::string> file = PlainFileNameOf(parts[0], entry);
    if (!file) continue;
    const std::string path = std::string(windows) + "\\" + *file;
    std::string text;
    {
      // Binary mode for reading and writing keeps line ends and odd bytes as they are in the lines
      // that stay.
      std::ifstream in(path, std::ios::binary);
      if (!in) continue;
      std::ostringstream whole;
      whole << in.rdbuf();
      text = whole.str();
    }
    const std::optional<std::string> changed = RemoveIniKeyLine(text, parts[1], parts[2]);
    if (!changed) continue;
    // The new text goes to a temporary file that then replaces the old one: a crash
    // half-way leaves the old file whole.
    const std::string temporary = path + ".drvremove.tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << *changed;
      if (!out) {
        DeleteFileA(temporary.c_str());
        continue;
      }
    }
    // The streams' scopes have closed both files by now; Windows would not replace a file that is
    // still open. Write-through returns only once the move is on disk.
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileA(temporary.c_str());
    }
  }
}

// An entry is the value's name and the program it should start; both are needed, the program to
// check that the value is still the one meant.
void RemoveLoadRunEntries(UninstallDatabase& database, ResourceStrings& strings) {
  const std::string runKey = strings.Load(kStringRunKey);
  for (const std::string& entry : database.removeSet.List(ListKind::DeleteLoadRun)) {
    std::vector<std::string> parts = SplitAtFirst(entry, ',', 2);
    if (parts.size() < 2) continue;
    const std::string value = Unquoted(parts[0]);
    const std::string program = Unquoted(parts[1]);
    if (value.empty() || program.empty() || runKey.empty()) continue;
    UniqueRegistryKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, runKey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) !=
        ERROR_SUCCESS) {
      continue;
    }
    char command[1024] = {};
    // Leaves a terminating zero; a command longer than the buffer fails the read, and the value
    // stays.
    DWORD size = sizeof command - 1;
    // RRF_NOEXPAND returns the command as stored, with names such as %ProgramFiles% left in it, so
    // it is compared in that form.
    if (RegGetValueA(key.get(), nullptr, value.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     command, &size) != ERROR_SUCCESS) {
      continue;
    }
    // The Run key holds every program's autorun: a value that now starts another program
    // is not the maker's any more.
    if (!CommandStartsProgram(command, program)) {
      LogRefusal(runKey + "\\" + value, RefusalName(Refusal::kNotTheProgram));
      continue;
    }
    RegDeleteValueA(key.get(), value.c_str());
  }
}

void RemoveFiles(UninstallDatabase& database, const FileDirectories& directories,
                 const std::vector<std::string>& driverFiles) {
  EntryList files = database.removeSet.List(ListKind::Files);
  SortAndUnique(files);
  WindowsFolderResolver resolver;
  const GuardedFolders guarded = ResolveGuardedFolders(SystemProtectedFolders(), resolver);
  for (const std::string& entry : files) {
    std::string file = entry;
    SplitAt(file, '=');
    if (file.empty()) continue;
    const std::optional<std::string> name = PlainFileNameOf(file, file);
    if (!name) continue;
    if (IsFileOfInstalledDriver(*name, driverFiles)) {
      LogRefusal(file, "a file of an installed driver");
      continue;
    }
    DeleteFileEverywhere(database, directories, file, *name, resolver, guarded);
  }
  // Judged after the loop, because a deletion scheduled there sets rebootNeeded and then
  // JRESTART.EXE has to stay. It also stays on Win32s and while keptCount is not zero.
  if (database.keptCount == 0 && !database.osInfo.IsWin32s() && !database.rebootNeeded) {
    DeleteFileEverywhere(database, directories, "JRESTART.EXE", "JRESTART.EXE", resolver, guarded);
  }
  if (database.removeOemInf) RemoveMatchingOemInfs(database);
}

}  // namespace uninstall
