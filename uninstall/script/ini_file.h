#pragma once
// One uninstall script in memory: its sections in file order, each with its key/value
// lines. Nothing is merged; lookups compare case-insensitively and take the first match.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

// Reads a whole file; nothing when it cannot be opened or read. The Windows side opens
// without sharing; tests read from memory.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

struct IniKeyValue {
  std::string key;
  std::string value;
  // The line as entries take it: key "=" value, or the key alone when the value is empty.
  std::string Line() const;
};

struct IniSection {
  std::string name;
  std::vector<IniKeyValue> lines;
};

class IniFile {
 public:
  // False (and nothing read) when sections are already held, or the file cannot be read
  // or is empty.
  bool Load(const std::string& path, const FileReader& read);
  void Parse(std::string_view text);

  const std::string& Path() const { return path_; }
  const std::vector<IniSection>& Sections() const { return sections_; }

  // Number of lines of the first section of that name; 0 when none or the name is empty.
  int KeyCount(std::string_view section) const;
  const IniSection* FindSection(std::string_view section) const;
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

  // Every key, or every line, of the first section of that name (empty when none).
  std::vector<std::string> KeyNames(std::string_view section) const;
  std::vector<std::string> Lines(std::string_view section) const;

  // The same into a caller's buffer as a double-NUL list. Lines are taken while the
  // running total of (length + 1) stays below size; a line that does not fit ends the
  // list, though the total keeps counting every line. Returns the total, negated when a
  // line was left out; 0 when the section is missing or holds no lines.
  int GetKeyNames(std::string_view section, char* buffer, std::size_t size) const;
  int GetLines(std::string_view section, char* buffer, std::size_t size) const;

 private:
  void AddLine(std::string_view line);

  std::vector<IniSection> sections_;
  std::string path_;
};

// The decimal conversion of GetInt and starter numbers: leading blanks and one sign,
// digits up to the first other character, no digits give 0; held within int's range.
int DecimalValue(std::string_view text);

// Writes texts into buffer under the rule of GetKeyNames.
int FillList(const std::vector<std::string>& texts, char* buffer, std::size_t size);

}  // namespace uninstall
