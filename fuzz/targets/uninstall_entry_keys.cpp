// Feeds arbitrary entries to the canonical keys the uninstaller compares keep and remove
// entries by: another spelling of the same object must give the same key (quotes around
// each registry part, a trailing backslash on the key, a directory before a file name,
// a target after "="), and the key never depends on letter case.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "uninstall/database/entry_key.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool HasQuote(const std::string& text) { return text.find('"') != std::string::npos; }

// A part whose last byte is a lone lead byte would take the quote written after it as
// its trail byte: such a text has no other spelling to compare with.
bool EndsInLoneLeadByte(const std::string& text) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += uninstall::CharLengthAt(text, pos)) last = pos;
  return !text.empty() && last == text.size() - 1 && uninstall::IsLeadByte(static_cast<unsigned char>(text[last]));
}

// Single-byte A-Z made lower case, trail bytes untouched.
std::string Lower(const std::string& text) {
  std::string out = text;
  for (std::size_t pos = 0; pos < out.size();) {
    const std::size_t n = uninstall::CharLengthAt(out, pos);
    if (n == 1 && out[pos] >= 'A' && out[pos] <= 'Z') out[pos] = static_cast<char>(out[pos] - 'A' + 'a');
    pos += n;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uninstall::LeadBytePredicate previous =
      uninstall::SetLeadByteTest((data[0] & 1) ? &Cp932LeadByte : nullptr);
  std::string entry(reinterpret_cast<const char*>(data + 1), size - 1);
  entry = entry.substr(0, entry.find('\0'));

  using uninstall::EntryKey;
  using uninstall::ListKind;
  for (const ListKind kind : {ListKind::RegistryKeys, ListKind::Files, ListKind::Services}) {
    CHECK(EntryKey(kind, entry) == EntryKey(kind, Lower(entry)));
  }

  const uninstall::RegistryKeyEntry parsed = uninstall::ParseRegistryKeyEntry(entry);
  const bool endsInLeadByte =
      EndsInLoneLeadByte(parsed.root) || EndsInLoneLeadByte(parsed.key) || EndsInLoneLeadByte(parsed.valueName);
  if (!HasQuote(parsed.root) && !HasQuote(parsed.key) && !HasQuote(parsed.valueName) && !endsInLeadByte) {
    const std::string respelled = "\"" + parsed.root + "\",\"" + parsed.key + "\\\",\"" + parsed.valueName + "\"," +
                                  (parsed.withSubkeys ? "1" : "0");
    CHECK(EntryKey(ListKind::RegistryKeys, respelled) == EntryKey(ListKind::RegistryKeys, entry));
  }

  const std::string name = uninstall::FileEntryName(entry);
  CHECK(uninstall::FileEntryName(name) == name);
  if (!EndsInLoneLeadByte(name)) {
    CHECK(EntryKey(ListKind::Files, "sub\\dir\\" + name + "=target") == EntryKey(ListKind::Files, entry));
  }
  uninstall::SetLeadByteTest(previous);
  return 0;
}
