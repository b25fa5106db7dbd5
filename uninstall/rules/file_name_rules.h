#pragma once
// File names taken from scripts (Files, Shortcuts, DeleteIni and Hooks entries), which the
// removal joins to a folder of its own choosing. Such a name must name one file of that
// folder and nothing else: not the folder itself, not a file of another folder, not a
// pattern, and not another spelling of some other file name.
#include <string>
#include <string_view>

#include "uninstall/rules/deletion_rules.h"

namespace uninstall {

// A plain file name: not empty, not only dots and blanks (".", ".." and their cousins
// lead to folders), no "\", "/" or ":" (another folder, a drive or a stream), no
// wildcard or other character a name cannot hold (< > | " * ? and control characters),
// and no trailing dot or blank, which the file system drops, so that "x.dll." would
// delete "x.dll" past every comparison by name. Double-byte aware.
Refusal CheckPlainFileName(std::string_view name);

// What the file system found for a plain name in a folder.
struct FoundFile {
  std::string name;  // its long name
  bool isDirectory = false;
  bool isLink = false;  // a reparse point
};

// Whether the entry found for the name asked for may be deleted: it must carry that very
// name (a short 8.3 name finds a file of another name, past every comparison by name), and
// be a file: a folder must not lose its attributes or be queued for deletion at restart,
// and a link must not pass its attributes on to what it leads to.
Refusal CheckFoundFile(std::string_view asked, const FoundFile& found);

}  // namespace uninstall
