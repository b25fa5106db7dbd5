#pragma once
// The fax driver files' way from the source folder into the program folder.
#include <string>

namespace faxinstall {

// The program folder below Program Files, each of its three levels created when missing
// (an existing one is fine; other failures are retried a bounded number of times).
// Returns the folder path even when creating it failed: the copy then fails file by
// file and the install goes on. Empty when Program Files cannot be read or the path
// would not fit.
std::string MakeProgramFolder();

// Copies every file (not folder) of the source folder into the program folder,
// overwriting, with normal attributes. A file whose source or destination path would
// not fit 260 characters is skipped; single failures are ignored.
void CopyDriverFiles(const std::string& sourceFolder, const std::string& programFolder);

}  // namespace faxinstall
