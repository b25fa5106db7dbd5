#pragma once
// Directory checks, deletion at the next restart and the autorun entry, for each
// platform family. The Win32s and Windows 9x forms are text writers into INI files,
// which a 64-bit program can still write (and tests can read).
#include <string>

#include "uninstall/os/os_info.h"

namespace uninstall {

// True when the directory holds nothing but "." and "..", or cannot be searched; a path
// shorter than 4 characters (a drive's root) is never empty.
bool IsDirectoryEmpty(const std::string& path);

// Windows NT: the file is deleted at the next restart (MoveFileEx with delay).
bool DeleteAtRestartNT(const std::string& path);

// Windows 9x: appends "NUL=<path>" to WININIT.INI of the Windows directory.
void DeleteAtRestartWin9x(const std::string& path);
// The same into the named file; a new file first gets "[RENAME]". False when it cannot be written.
bool AppendWininitEntry(const std::string& wininitPath, const std::string& path);

// Win32s: <path>=NUL in section RENAME of jwininit.ini beside jwininit.exe in the
// program's directory; 1 when both held.
int DeleteAtRestartWin32s(const std::string& path);
int DeleteAtRestartWin32sIn(const std::string& programDirectory, const std::string& path);

// The autorun entry name = command: the machine's Run key, or on Win32s the command added
// to WIN.INI [windows] Load=. 1 when written.
int AddAutorun(const OsInfo& os, const std::string& name, const std::string& command);
// Win32s form into the named INI file: appended after a space unless already there.
int AppendLoadProgram(const std::string& iniPath, const std::string& command);

}  // namespace uninstall
