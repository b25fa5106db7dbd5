/*
 * Builds address and group records from short texts and turns vectors of them into raw file bytes,
 * so that a test can state its address book in a line or two. NameOf goes the other way and reads
 * a name back for comparison.
 */
#pragma once
// Small records for the recipient tests.
#include <string>
#include <string_view>
#include <vector>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/records.h"

namespace fax::test {

inline AddressEntry Person(std::u16string_view key, std::u16string_view name, std::u16string_view company = u"",
                           std::u16string_view faxNumber = u"") {
  // Value-initialised, so fields that are not set below hold zeros instead of leftover memory.
  AddressEntry entry{};
  CopyToField(entry.key, key);
  CopyToField(entry.name, name);
  CopyToField(entry.company, company);
  CopyToField(entry.fax, faxNumber);
  return entry;
}

inline GroupEntry Group(std::u16string_view name, std::u16string_view members) {
  GroupEntry entry{};
  CopyToField(entry.name, name);
  CopyToField(entry.members, members);
  return entry;
}

template <class Record>
std::vector<std::uint8_t> FileOf(const std::vector<Record>& records) {
  std::vector<std::uint8_t> bytes(records.size() * sizeof(Record));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(&records[i]);
    // Record i starts at i * sizeof(Record), with no header and no gap. Copying object bytes like
    // this needs a trivially copyable Record.
    std::copy(from, from + sizeof(Record), bytes.begin() + static_cast<std::ptrdiff_t>(i * sizeof(Record)));
  }
  return bytes;
}

template <class Record>
std::u16string NameOf(const Record& record) {
  return std::u16string(FieldText(record.name));
}

}  // namespace fax::test
