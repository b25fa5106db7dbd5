#pragma once
// Reads uninstall scripts ("Qunj__0F.unq") into the uninstall database: one profile per
// starter entry, its category lists, and the flags of the CommandlineParam, UnFaxDriver
// and UnScannerDriver sections. Every line of every section is read.
#include <functional>
#include <string>
#include <vector>

#include "uninstall/database/uninstall_database.h"
#include "uninstall/script/ini_file.h"

namespace uninstall {

constexpr const char* kScriptFileName = "Qunj__0F.unq";

// The platform's private-profile string reader (its own quoting and comment rules):
// the value of key in section of the file, or empty.
using ProfileStringReader =
    std::function<std::string(const std::string& path, const std::string& section, const std::string& key)>;

struct ScriptReaders {
  FileReader readFile;
  ProfileStringReader readProfileString;
};

// False when the script cannot be read, is empty or has no starter line; it then adds nothing.
bool ParseScript(UninstallDatabase& db, const std::string& path, const ScriptReaders& readers);

// Fills profile's name, prefix, number and category lists from one starter entry.
void ParseStarterEntry(UninstallDatabase& db, Profile& profile, const IniFile& ini, const std::string& entry);

// Replaces list by the lines of section "<prefix>.<category>" (the prefix alone for an
// empty category), sorted and unique; true when the section held a line.
bool ReadCategorySection(EntryList& list, const IniFile& ini, const std::string& prefix, const std::string& category);

}  // namespace uninstall
