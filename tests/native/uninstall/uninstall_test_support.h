#pragma once
// What the uninstaller's native tests share: code page 932's lead-byte test, and
// scripts read from memory.
#include <map>
#include <optional>
#include <string>

#include "uninstall/script/script_parser.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall::test {

// Code page 932 (Shift JIS): lead bytes 0x81-0x9F and 0xE0-0xFC.
inline bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Installs a lead-byte test for one scope.
class ScopedLeadByteTest {
 public:
  explicit ScopedLeadByteTest(LeadBytePredicate test) : previous_(SetLeadByteTest(test)) {}
  ~ScopedLeadByteTest() { SetLeadByteTest(previous_); }
  ScopedLeadByteTest(const ScopedLeadByteTest&) = delete;
  ScopedLeadByteTest& operator=(const ScopedLeadByteTest&) = delete;

 private:
  LeadBytePredicate previous_;
};

// Files by path; a path that is absent cannot be read.
class MemoryFiles {
 public:
  void Add(const std::string& path, const std::string& text) { files_[path] = text; }

  ScriptReaders Readers() const {
    ScriptReaders readers;
    readers.readFile = [this](const std::string& path) -> std::optional<std::string> {
      const auto it = files_.find(path);
      if (it == files_.end()) return std::nullopt;
      return it->second;
    };
    // Stands in for the platform's private-profile reader: the first matching value.
    readers.readProfileString = [this](const std::string& path, const std::string& section,
                                       const std::string& key) -> std::string {
      const auto it = files_.find(path);
      if (it == files_.end()) return {};
      IniFile ini;
      ini.Parse(it->second);
      if (const IniSection* s = ini.FindSection(section)) {
        for (const IniKeyValue& line : s->lines) {
          if (TextsEqual(line.key, key)) return line.value;
        }
      }
      return {};
    };
    return readers;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace uninstall::test
