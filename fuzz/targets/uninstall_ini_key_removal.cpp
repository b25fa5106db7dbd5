// Feeds arbitrary INI texts, sections and keys to the DeleteIni line removal. A removal
// must take out exactly one whole line that sets the key, leaving every other byte; and a
// plain "[section]" + "key=v" pair added at the end must always be found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "uninstall/rules/ini_key_removal.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool EndsInLoneLeadByte(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += uninstall::CharLengthAt(text, pos)) last = pos;
  return !text.empty() && last == text.size() - 1 && uninstall::IsLeadByte(static_cast<unsigned char>(text[last]));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// True when result is text without one whole line that, after blanks, starts with key.
bool IsOneLineRemoved(const std::string& text, const std::string& result, const std::string& key) {
  if (result.size() >= text.size()) return false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    if (text.compare(0, start, result, 0, start) == 0 && result.size() == text.size() - (end - start) &&
        text.compare(end, std::string::npos, result, start, std::string::npos) == 0) {
      const std::size_t keyAt = text.find_first_not_of(" \t", start);
      if (keyAt < end && uninstall::TextsEqual(std::string_view(text).substr(keyAt, key.size()), key)) return true;
    }
    start = end;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  uninstall::SetLeadByteTest((data[0] & 1) ? &Cp932LeadByte : nullptr);
  // The rest: section NUL key NUL text.
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t firstNul = rest.find('\0');
  const std::size_t secondNul = firstNul == std::string::npos ? std::string::npos : rest.find('\0', firstNul + 1);
  if (secondNul == std::string::npos) return 0;
  const std::string section = rest.substr(0, firstNul);
  const std::string key = rest.substr(firstNul + 1, secondNul - firstNul - 1);
  const std::string text = rest.substr(secondNul + 1);

  if (const std::optional<std::string> result = uninstall::RemoveIniKeyLine(text, section, key)) {
    CHECK(IsOneLineRemoved(text, *result, key));
  }

  const bool plainSection = !section.empty() && !HasLineBreak(section) && !EndsInLoneLeadByte(section) &&
                            uninstall::FindChar(section, ']') == std::string::npos;
  const bool plainKey = !key.empty() && !HasLineBreak(key) && key.find_first_of(";[ \t") != 0 &&
                        uninstall::FindChar(key, '=') == std::string::npos;
  if (plainSection && plainKey) {
    const std::string added = text + "\n[" + section + "]\n" + key + "=v\n";
    const std::optional<std::string> result = uninstall::RemoveIniKeyLine(added, section, key);
    CHECK(result.has_value());
    CHECK(IsOneLineRemoved(added, *result, key));
  }
  uninstall::SetLeadByteTest(nullptr);
  return 0;
}
