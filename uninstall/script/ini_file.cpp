/*
 * Splits script text into sections of key/value lines and answers lookups on them. Load gets the
 * bytes from the caller's reader, Parse cuts them at CR and LF, and AddLine turns each piece into
 * a new section, an entry of the latest section, or nothing. The lookups by name go through
 * FindSection, so a later section of the same name is kept in Sections() but not reached by them.
 * The buffer variants build the same vectors first and pack them with FillList.
 */
#include "uninstall/script/ini_file.h"

#include <climits>
#include <cstring>

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Blanks (0x20 only; tabs stay) off both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// "A=" and "A" both come back as "A", because an empty value drops the equals sign.
std::string IniKeyValue::Line() const {
  if (value.empty()) return key;
  std::string line = key;
  line += '=';
  line += value;
  return line;
}

bool IniFile::Load(const std::string& path, const FileReader& read) {
  // Parse appends to sections_, so a second script would mix with the first. True from here on
  // means that bytes were parsed, not that a section was found.
  if (!sections_.empty() || !read) return false;
  const std::optional<std::string> bytes = read(path);
  if (!bytes || bytes->empty()) return false;
  path_ = CutToWidth(path);
  Parse(*bytes);
  return true;
}

void IniFile::Parse(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    if (end > pos) {
      std::string_view line = text.substr(pos, end - pos);
      // The text is read as C strings are: a NUL ends its line, and the rest of that
      // line is not read; the lines after it are.
      const std::size_t nul = line.find('\0');
      if (nul != std::string_view::npos) line = line.substr(0, nul);
      if (!line.empty()) AddLine(line);
    }
    pos = end;
  }
}

void IniFile::AddLine(std::string_view line) {
  // Only the first character counts: an indented header or entry is dropped whole.
  if (line.front() == ' ' || line.front() == ';') return;
  if (line.front() == '[') {
    const std::string_view inner = line.substr(1);
    const std::size_t close = FindChar(inner, ']');
    // A header without its closing bracket opens no section, so the lines after it still go to the
    // section before it.
    if (close == std::string_view::npos) return;
    sections_.push_back(IniSection{CutToWidth(inner.substr(0, close)), {}});
    return;
  }
  // Entries ahead of the first header belong nowhere, and back() below needs a section to exist.
  if (sections_.empty()) return;
  // The comment is cut before the equals sign is looked for: "a;b=c" gives the key "a" with no
  // value.
  const std::size_t comment = FindChar(line, ';');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  IniKeyValue entry;
  const std::size_t equals = FindChar(line, '=');
  if (equals == std::string_view::npos) {
    entry.key = CutToWidth(TrimBlanks(line));
  } else {
    entry.key = CutToWidth(TrimBlanks(line.substr(0, equals)));
    entry.value = CutToWidth(TrimBlanks(line.substr(equals + 1)));
  }
  sections_.back().lines.push_back(std::move(entry));
}

// The pointer leads into sections_, so it holds only until another section is added.
const IniSection* IniFile::FindSection(std::string_view section) const {
  for (const IniSection& s : sections_) {
    if (TextsEqual(s.name, section)) return &s;
  }
  return nullptr;
}

int IniFile::KeyCount(std::string_view section) const {
  if (section.empty()) return 0;
  const IniSection* s = FindSection(section);
  return s ? static_cast<int>(s->lines.size()) : 0;
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  if (section.empty() || key.empty()) return defaultValue;
  const IniSection* s = FindSection(section);
  if (!s) return defaultValue;
  for (const IniKeyValue& line : s->lines) {
    if (!TextsEqual(line.key, key)) continue;
    // The first line with the key decides, even when it is empty; a value without digits gives 0,
    // not defaultValue.
    if (line.value.empty()) return defaultValue;
    return DecimalValue(line.value);
  }
  return defaultValue;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  if (const IniSection* s = FindSection(section)) {
    for (const IniKeyValue& line : s->lines) keys.push_back(line.key);
  }
  return keys;
}

std::vector<std::string> IniFile::Lines(std::string_view section) const {
  std::vector<std::string> lines;
  if (const IniSection* s = FindSection(section)) {
    // Key and value were cut separately, so the joined text is cut once more.
    for (const IniKeyValue& line : s->lines) lines.push_back(CutToWidth(line.Line()));
  }
  return lines;
}

int IniFile::GetKeyNames(std::string_view section, char* buffer, std::size_t size) const {
  return FillList(KeyNames(section), buffer, size);
}

int IniFile::GetLines(std::string_view section, char* buffer, std::size_t size) const {
  return FillList(Lines(section), buffer, size);
}

// With size 8, the texts "abc", "de" and "f" bring the total to 4, 7 and 9: two are written, the
// closing NUL goes to index 7, and the result is -9. The strict comparison with size is what keeps
// room for that NUL. With size 0 the buffer is not touched.
int FillList(const std::vector<std::string>& texts, char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  std::size_t total = 0;
  std::size_t written = 0;
  bool leftOut = false;
  for (const std::string& text : texts) {
    total += text.size() + 1;
    if (!leftOut && total < size) {
      std::memcpy(buffer + written, text.c_str(), text.size() + 1);
      written += text.size() + 1;
    } else {
      leftOut = true;
    }
  }
  if (written < size) buffer[written] = '\0';
  const int count = total > INT_MAX ? INT_MAX : static_cast<int>(total);
  return leftOut ? -count : count;
}

int DecimalValue(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  long long value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    // Growth stops once value is past 2147483648, so long long cannot overflow however many digits
    // follow. "99999999999" stops at 9999999999 and is then held to INT_MAX, while "-2147483648"
    // still comes out exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[pos] - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace uninstall
