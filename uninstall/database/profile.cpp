/*
 * Sorts, merges and subtracts the entry lists of profiles. Sorting and Union compare entries as
 * texts, whereas Subtract compares the objects they name through EntryKey.
 */
#include "uninstall/database/profile.h"

#include <algorithm>
#include <unordered_set>

#include "uninstall/database/entry_key.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {

void SortAndUnique(EntryList& list) {
  // Stability decides which spelling survives: Union appends the other's entries, so this
  // profile's own comes first and is kept.
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return TextLess(a, b); });
  MakeUnique(list);
}

void MakeUnique(EntryList& list) {
  list.erase(std::unique(list.begin(), list.end(),
                         [](const std::string& a, const std::string& b) { return TextsEqual(a, b); }),
             list.end());
}

void Profile::Clear() { *this = Profile(); }

void Profile::Union(const Profile& other) {
  for (std::size_t i = 0; i < kListCount; ++i) {
    lists[i].insert(lists[i].end(), other.lists[i].begin(), other.lists[i].end());
    SortAndUnique(lists[i]);
  }
}

void Profile::Subtract(const Profile& other) {
  for (std::size_t i = 0; i < kListCount; ++i) {
    EntryList& mine = lists[i];
    const EntryList& theirs = other.lists[i];
    if (mine.empty() || theirs.empty()) continue;
    const ListKind kind = static_cast<ListKind>(i);
    std::unordered_set<std::string> kept;
    // Keys rather than texts are compared, so in the Files list "a.dll" also drops "sub\A.DLL=1".
    for (const std::string& entry : theirs) kept.insert(EntryKey(kind, entry));
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [&](const std::string& entry) { return kept.count(EntryKey(kind, entry)) != 0; }),
               mine.end());
  }
}

void Profile::UniqueLists() {
  // Only neighbours are compared, so in an unsorted list equal entries further apart both stay.
  for (EntryList& list : lists) MakeUnique(list);
}

void Profile::SortAndUniqueLists() {
  for (EntryList& list : lists) SortAndUnique(list);
}

void Profile::AddRegistryKeyEntry(const std::string& root, const std::string& key, const std::string& valueName,
                                  bool withSubkeys) {
  static const char* const kRoots[] = {"HKLM", "HKCR", "HKCU", "HKU"};
  const bool knownRoot = std::any_of(std::begin(kRoots), std::end(kRoots),
                                     [&](const char* r) { return TextsEqual(root, r); });
  if (!knownRoot || key.empty()) return;
  // The quotes keep a comma inside the key or value name from splitting the entry when it is
  // parsed. Root HKLM, key Software\X, no value name and no subkeys give HKLM,"Software\X","",0.
  std::string entry = root + ",\"" + key + "\",\"" + valueName + "\"," + (withSubkeys ? "1" : "0");
  List(ListKind::RegistryKeys).push_back(CutToWidth(entry));
}

}  // namespace uninstall
