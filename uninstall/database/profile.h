#pragma once
// A named bundle of the twelve entry lists that belong to a driver, a manufacturer, a
// catch-all or an ignore entry of the uninstall scripts. Copies are deep.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace uninstall {

enum class ListKind : std::size_t {
  DeleteIni,
  DeleteLoadRun,
  UnSelfRegister,
  PrintProcessors,
  Monitors,
  Services,
  Hooks,
  Files,
  Drivers,
  Shortcuts,
  Directories,
  RegistryKeys,
};
constexpr std::size_t kListCount = 12;

using EntryList = std::vector<std::string>;

class Profile {
 public:
  std::string name;
  int isManufacturer = 0;
  int isCatchAll = 0;
  int isIgnore = 0;
  int number = 0;
  std::string sectionPrefix;
  std::string scriptPath;
  std::array<EntryList, kListCount> lists;

  EntryList& List(ListKind kind) { return lists[static_cast<std::size_t>(kind)]; }
  const EntryList& List(ListKind kind) const { return lists[static_cast<std::size_t>(kind)]; }

  void Clear();
  void Assign(const Profile& other) { *this = other; }
  // Each list gets the other's entries, then is sorted and made unique; name and flags stay.
  void Union(const Profile& other);
  // From each list, when both are non-empty, drops every entry that names the same object
  // as an entry of the other's list (see EntryKey); the rest keep their order.
  void Subtract(const Profile& other);
  void UniqueLists();
  void SortAndUniqueLists();
  // Appends root,"key","value",flag to RegistryKeys; nothing for another root or an empty key.
  void AddRegistryKeyEntry(const std::string& root, const std::string& key, const std::string& valueName,
                           bool withSubkeys);
};

// Sorts case-insensitively (stable) and keeps the first of equal neighbours.
void SortAndUnique(EntryList& list);
// Keeps the first of case-insensitively equal neighbours.
void MakeUnique(EntryList& list);

}  // namespace uninstall
