#pragma once
// The object an entry names, as the removal reads it, so that two spellings of one
// object compare equal: a registry entry loses its double quotes, its key is read as the
// registry reads it (empty names dropped, second views such as SOFTWARE\Classes read away;
// see CanonicalKeyText), and its flag counts only as "1" (with subkeys) or not;
// a file entry is its file name alone (no directory, nothing from "=" on). Case is folded.
#include <string>
#include <string_view>

#include "uninstall/database/profile.h"

namespace uninstall {

struct RegistryKeyEntry {
  std::string root;
  std::string key;
  std::string valueName;
  bool withSubkeys = false;
};

// Splits root,key,value name[,flag] at the first three commas outside double quotes and
// removes the quotes around each part.
RegistryKeyEntry ParseRegistryKeyEntry(std::string_view entry);

// The name the file removal looks for: before the first "=", after the last "\".
std::string FileEntryName(std::string_view entry);

std::string EntryKey(ListKind kind, std::string_view entry);

}  // namespace uninstall
