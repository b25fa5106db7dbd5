#pragma once
// The stand-in string table file (testbed/strings/T7310STR.tbl) as the tests of the
// utility's core read it: TANZ_STRING_TABLE_FILE names it.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "scanner/tanzelot/engine/strings/string_table_parser.h"

namespace tanzzurovo {

// The text of a key (ASCII texts only); empty when missing.
inline std::string StandInTableText(const char* key) {
#ifdef _WIN32
  const std::string path = "Z:" TANZ_STRING_TABLE_FILE;  // Wine shows the Unix root as Z:
#else
  const std::string path = TANZ_STRING_TABLE_FILE;
#endif
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const tanz::StringTableEntry& entry : tanz::ParseStringTableFile(bytes).entries) {
    if (entry.key == std::u16string(key, key + std::strlen(key))) return std::string(entry.text.begin(), entry.text.end());
  }
  return {};
}

}  // namespace tanzzurovo
