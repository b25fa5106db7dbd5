// Feeds arbitrary bytes to the uninstaller as a script (and as IniFile text), with or
// without code page 932's lead bytes, and checks what must hold for any script: the
// buffer lists follow their rule, no entry exceeds the text width, every list is sorted
// and unique, and profile names are sorted and unique.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "uninstall/script/script_parser.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void CheckSortedUnique(const std::vector<std::string>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    CHECK(list[i].size() <= uninstall::kTextMax);
    if (i > 0) CHECK(uninstall::TextLess(list[i - 1], list[i]));
  }
}

void CheckBufferRule(const uninstall::IniFile& ini, const std::string& section, std::size_t size) {
  std::vector<char> buffer(size + 8, '\x7F');
  const int result = ini.GetLines(section, buffer.data(), size);
  const std::vector<std::string> lines = ini.Lines(section);
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 1;
  CHECK(static_cast<std::size_t>(result < 0 ? -result : result) == total);
  CHECK((result < 0) == (total >= size && total > 0));
  for (std::size_t i = size; i < buffer.size(); ++i) CHECK(buffer[i] == '\x7F');
  // What was written is the leading lines that fit, each NUL-ended, then one more NUL.
  // A reader of the list stops at an empty line (key and value both empty), as at its end.
  std::size_t pos = 0;
  std::size_t taken = 0;
  while (std::optional<std::string> entry = uninstall::NextListString(buffer.data(), size, &pos)) {
    CHECK(taken < lines.size() && *entry == lines[taken]);
    ++taken;
  }
  std::size_t readable = 0;
  while (readable < lines.size() && !lines[readable].empty()) ++readable;
  if (result > 0) CHECK(taken == readable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uninstall::LeadBytePredicate previous =
      uninstall::SetLeadByteTest((data[0] & 1) ? &Cp932LeadByte : nullptr);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  uninstall::IniFile ini;
  ini.Parse(text);
  for (const uninstall::IniSection& section : ini.Sections()) {
    CHECK(section.name.size() <= uninstall::kTextMax);
    for (const uninstall::IniKeyValue& line : section.lines) {
      CHECK(line.key.size() <= uninstall::kTextMax && line.value.size() <= uninstall::kTextMax);
      CHECK(line.key.find('\0') == std::string::npos && line.value.find('\0') == std::string::npos);
      // Blanks are trimmed before a line is cut to the text width, so only a key cut there
      // (at most one byte short of it, before a double-byte character) may end in one.
      CHECK(line.key.empty() || line.key.front() != ' ');
      CHECK(line.key.empty() || line.key.back() != ' ' || line.key.size() + 1 >= uninstall::kTextMax);
    }
    CheckBufferRule(ini, section.name, data[0] % 64);
  }

  uninstall::UninstallDatabase db{uninstall::OsInfo(uninstall::OsVersionRecord{2, 5u + (data[0] >> 7), 1})};
  uninstall::ScriptReaders readers;
  readers.readFile = [&text](const std::string&) -> std::optional<std::string> { return text; };
  readers.readProfileString = [&ini](const std::string&, const std::string& section, const std::string& key) {
    const uninstall::IniSection* s = ini.FindSection(section);
    if (s) {
      for (const uninstall::IniKeyValue& line : s->lines) {
        if (uninstall::TextsEqual(line.key, key)) return line.value;
      }
    }
    return std::string();
  };
  const bool read = uninstall::ParseScript(db, "C:\\drv\\Qunj__0F.unq", readers);
  CHECK(read || db.profiles.empty());
  CHECK(uninstall::ParseScript(db, "C:\\drv\\3\\Qunj__0F.unq", readers) == read);
  for (std::size_t i = 0; i < db.profiles.size(); ++i) {
    const uninstall::Profile& p = db.profiles[i];
    CHECK(p.name.size() <= uninstall::kTextMax && p.sectionPrefix.size() <= uninstall::kTextMax);
    if (i > 0) CHECK(uninstall::TextLess(db.profiles[i - 1].name, p.name));
    for (const uninstall::EntryList& list : p.lists) {
      if (&list == &p.List(uninstall::ListKind::Drivers)) continue;
      CheckSortedUnique(list);
    }
    CHECK(p.isManufacturer + p.isCatchAll + p.isIgnore <= 1);
  }
  CHECK(db.oemInfMatchLineString.size() <= uninstall::kTextMax);
  uninstall::SetLeadByteTest(previous);
  return 0;
}
