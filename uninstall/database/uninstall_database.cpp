/*
 * Works out what an uninstall run removes by set arithmetic on the scripts' profiles. BuildAllSet
 * joins profiles into one set; BuildRemovalSet starts from a copy of allSet, collects in keepSet
 * what the kept printers still need, and subtracts that to get removeSet. So allSet must be filled
 * and the printers' keep flags set before BuildRemovalSet runs.
 */
#include "uninstall/database/uninstall_database.h"

#include <algorithm>

#include "uninstall/database/entry_key.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

std::string FirstWord(const std::string& text) {
  const std::size_t blank = FindChar(text, ' ');
  return blank == std::string::npos ? text : text.substr(0, blank);
}

// Name and extension of a path, without its directory.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = FindLastChar(path, '\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot is sought in the file name alone, so a dotted folder, as in "C:\a.b\setup", gives no
// extension.
std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = FindLastChar(name, '.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

// The target is emptied before the search, so a miss leaves it empty, and it must not be an
// element of profiles.
bool UninstallDatabase::FindProfileByName(const std::string& name, Profile& target) const {
  target.Clear();
  for (const Profile& p : profiles) {
    if (TextsEqual(p.name, name)) {
      target.Assign(p);
      return true;
    }
  }
  return false;
}

bool UninstallDatabase::FindManufacturerProfile(const std::string& driver, Profile& target) const {
  target.Clear();
  const std::string word = FirstWord(driver);
  bool found = false;
  for (const Profile& p : profiles) {
    if (p.isManufacturer && TextsEqual(FirstWord(p.name), word)) {
      target.Assign(p);
      found = true;
    }
  }
  return found;
}

int UninstallDatabase::CountSelectablePrinters() const {
  return static_cast<int>(std::count_if(printers.begin(), printers.end(), [](const InstalledPrinter& p) {
    return !p.isForeign && !p.isRemoved && p.isShown;
  }));
}

void UninstallDatabase::SortAndUniqueProfiles() {
  // std::unique drops only neighbours, so the sort must bring equal names together; its stability
  // makes the survivor the one that stood earliest.
  std::stable_sort(profiles.begin(), profiles.end(),
                   [](const Profile& a, const Profile& b) { return TextLess(a.name, b.name); });
  profiles.erase(std::unique(profiles.begin(), profiles.end(),
                             [](const Profile& a, const Profile& b) { return TextsEqual(a.name, b.name); }),
                 profiles.end());
}

void UninstallDatabase::SortAndUnique() {
  SortAndUniqueProfiles();
  keepSet.SortAndUniqueLists();
  removeSet.SortAndUniqueLists();
}

bool UninstallDatabase::BuildAllSet(Profile& target) {
  // Duplicates go before the union, so a second profile of the same name adds nothing to the
  // target.
  SortAndUnique();
  target.Clear();
  bool added = false;
  for (const Profile& p : profiles) {
    if (p.isIgnore) continue;
    target.Union(p);
    added = true;
  }
  return added;
}

void UninstallDatabase::WidenWhenNothingKept(Profile& target) const {
  Profile masking;
  if (FindProfileByName(kMaskingProfileName, masking)) target.Union(masking);
  EntryList& files = target.List(ListKind::Files);
  for (const Profile& p : profiles) {
    if (TextsEqual(ExtensionOf(p.scriptPath), ".unq")) files.push_back(FileNameOf(p.scriptPath));
    if (p.isCatchAll) target.Union(p);
  }
  target.AddRegistryKeyEntry("HKLM", "SOFTWARE\\NORVEL TASCOMI\\OEM0F", "", true);
  target.AddRegistryKeyEntry("HKLM", "SOFTWARE\\NORVEL TASCOMI\\QSR32_0F", "", true);
  target.AddRegistryKeyEntry("HKLM", "SOFTWARE\\NORVEL TASCOMI\\Filters", "", true);
  target.AddRegistryKeyEntry("HKLM", "SOFTWARE\\NORVEL TASCOMI", "", false);
}

bool UninstallDatabase::BuildRemovalSet() {
  keepSet.Clear();
  removeSet.Clear();
  keptCount = 0;

  // Masked printers follow the printer they stand for.
  for (const InstalledPrinter& target : printers) {
    if (target.isForeign || target.isRemoved || target.keep) continue;
    for (InstalledPrinter& masked : printers) {
      // This has to happen before the count below: clearing the flag of the last kept printer
      // takes keptCount to 0 and so widens the removal.
      if (!masked.maskedName.empty() && TextsEqual(masked.maskedName, target.name)) masked.keep = 0;
    }
  }

  Profile found;
  for (const InstalledPrinter& printer : printers) {
    if (printer.isForeign || printer.isRemoved || !printer.keep) continue;
    ++keptCount;
    // The exact driver name wins and the manufacturer's profile is the fallback. A printer that
    // matches neither still counts as kept, but adds nothing to keepSet.
    if (FindProfileByName(printer.driver, found) || FindManufacturerProfile(printer.driver, found)) {
      keepSet.Union(found);
    }
  }

  Profile everything;
  everything.Assign(allSet);
  if (keptCount == 0) WidenWhenNothingKept(everything);

  for (const Profile& p : profiles) {
    // BuildAllSet takes in catch-all profiles, so while a printer is kept they must be subtracted
    // again; ignore profiles are protected in either case.
    if (p.isIgnore || (p.isCatchAll && keptCount > 0)) keepSet.Union(p);
  }

  removeSet.Assign(everything);
  removeSet.Subtract(keepSet);

  const char* program = osInfo.IsWin32s() ? kMaskingProgramWin32s : kMaskingProgram;
  noMaskingProgram = 1;
  // Looked up after the subtraction, so the flag drops to 0 only when the masking program's file
  // is really due for removal.
  for (const std::string& file : removeSet.List(ListKind::Files)) {
    if (TextsEqual(FileEntryName(file), program)) noMaskingProgram = 0;
  }
  SortAndUnique();
  return true;
}

}  // namespace uninstall
