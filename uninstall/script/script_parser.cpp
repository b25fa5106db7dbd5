/*
 * Turns one uninstall script into profiles and flags of an UninstallDatabase. ParseScript loads
 * the file into a local IniFile and adds profiles from the four starter sections, with the command
 * sections read in between. Each starter entry passes through ParseStarterEntry, which finds the
 * section prefix in it and collects one list per category through ReadCategorySection. The flags
 * live in the database rather than in a profile, so they carry over from one script to the next.
 */
#include "uninstall/script/script_parser.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

// Ties the suffix of a section name to the profile list that its lines fill. The Drivers list has
// no row here, since AddStarterProfiles fills it from the profile's own name.
struct Category {
  const char* name;
  ListKind list;
};

constexpr Category kCategories[] = {
    {"DeleteIni", ListKind::DeleteIni},           {"DeleteLoadRun", ListKind::DeleteLoadRun},
    {"UnSelfRegister", ListKind::UnSelfRegister}, {"PrintProcessors", ListKind::PrintProcessors},
    {"Monitors", ListKind::Monitors},             {"Services", ListKind::Services},
    {"Hooks", ListKind::Hooks},                   {"Files", ListKind::Files},
    {"Shortcuts", ListKind::Shortcuts},           {"RegistryKeys", ListKind::RegistryKeys},
};

constexpr const char* kMfgs = "UnPrinterMfgs";
constexpr const char* kDrivers = "UnPrinterDrivers";
constexpr const char* kCatchAll = "Unj_CatchAll";
constexpr const char* kIgnore = "Unx_Ignore";

enum class StarterKind { Manufacturer, Driver, CatchAll, Ignore };

void AddStarterProfiles(UninstallDatabase& db, const IniFile& ini, StarterKind kind) {
  const char* section = kind == StarterKind::Manufacturer ? kMfgs
                        : kind == StarterKind::Driver     ? kDrivers
                        : kind == StarterKind::CatchAll   ? kCatchAll
                                                          : kIgnore;
  // A manufacturer entry is the whole line; the others are the key.
  const std::vector<std::string> entries =
      kind == StarterKind::Manufacturer ? ini.Lines(section) : ini.KeyNames(section);
  for (const std::string& entry : entries) {
    Profile profile;
    profile.isManufacturer = kind == StarterKind::Manufacturer;
    profile.isCatchAll = kind == StarterKind::CatchAll;
    profile.isIgnore = kind == StarterKind::Ignore;
    profile.scriptPath = ini.Path();
    ParseStarterEntry(db, profile, ini, entry);
    // Has to follow ParseStarterEntry, which sets the name.
    if (kind != StarterKind::Manufacturer) profile.List(ListKind::Drivers).push_back(profile.name);
    db.profiles.push_back(std::move(profile));
  }
}

// Reads a product GUID for a set flag; an empty GUID clears the flag.
void ReadProductGuid(const UninstallDatabase& db, const IniFile& ini, const ScriptReaders& readers,
                     const char* section, int& flag, std::string& guid) {
  // The flag may already be set from an earlier script; the GUID read here then replaces the
  // stored one.
  if (!flag) return;
  // Major version 5 still takes the XP key, 6 and above the VISTA key.
  const char* key = db.osInfo.MajorVersion() <= 5 ? "ProductGUID_XP" : "ProductGUID_VISTA";
  // This value comes from the file by its path, not from ini. Without a reader the GUID is empty,
  // which clears the flag below.
  guid = readers.readProfileString ? CutToWidth(readers.readProfileString(ini.Path(), section, key)) : std::string();
  if (guid.empty()) flag = 0;
}

// A missing section or key leaves the database as it was. Apart from an empty GUID, the switches
// move one way only: pick can only go to 0 and the others to 1, so a later script cannot take back
// NOPICK by setting it to 0.
void ReadCommandSections(UninstallDatabase& db, const IniFile& ini, const ScriptReaders& readers) {
  if (ini.KeyCount("CommandlineParam") > 0) {
    if (ini.GetInt("CommandlineParam", "NOPICK", 0) >= 1) db.pick = 0;
    if (ini.GetInt("CommandlineParam", "RemoveOEMInf", 0) >= 1) {
      db.removeOemInf = 1;
      db.oemInfMatchLineNumber = ini.GetInt("CommandlineParam", "OEMInfMatchLineNumber", 0);
      db.oemInfMatchLineString =
          readers.readProfileString
              ? CutToWidth(readers.readProfileString(ini.Path(), "CommandlineParam", "OEMInfMatchLineString"))
              : std::string();
    }
  }
  if (ini.KeyCount("UnFaxDriver") > 0) {
    if (ini.GetInt("UnFaxDriver", "UninstallFax", 0) >= 1) db.uninstallFax = 1;
    ReadProductGuid(db, ini, readers, "UnFaxDriver", db.uninstallFax, db.faxProductGuid);
  }
  if (ini.KeyCount("UnScannerDriver") > 0) {
    if (ini.GetInt("UnScannerDriver", "UninstallScanner", 0) >= 1) db.uninstallScanner = 1;
    ReadProductGuid(db, ini, readers, "UnScannerDriver", db.uninstallScanner, db.scannerProductGuid);
  }
}

}  // namespace

bool ReadCategorySection(EntryList& list, const IniFile& ini, const std::string& prefix, const std::string& category) {
  list.clear();
  std::string section = prefix;
  // Prefix "Px" with category "Files" reads the section "Px.Files".
  if (!category.empty()) section += "." + category;
  list = ini.Lines(section);
  const bool read = !list.empty();
  SortAndUnique(list);
  return read;
}

// An entry has the form name,prefix,number, where the last two parts may be missing and then stay
// empty and 0. For example, "P 1" in quotes followed by ,Px,7 gives the name P 1 without quotes,
// the prefix Px and the number 7. The comma is looked for before the quotes go, so a comma inside
// them ends the name too.
void ParseStarterEntry(UninstallDatabase& /*db*/, Profile& profile, const IniFile& ini, const std::string& entry) {
  std::string name = entry;
  const std::optional<std::string> afterName = SplitAt(name, ',');
  TrimChar(name, '"');
  std::string prefix;
  int number = 0;
  if (afterName) {
    prefix = *afterName;
    if (const std::optional<std::string> afterPrefix = SplitAt(prefix, ',')) number = DecimalValue(*afterPrefix);
  }
  profile.name = CutToWidth(name);
  profile.sectionPrefix = CutToWidth(prefix);
  profile.number = number;
  for (const Category& category : kCategories) {
    EntryList read;
    // The list is replaced only when its section held a line; otherwise the profile keeps what it
    // had.
    if (ReadCategorySection(read, ini, profile.sectionPrefix, category.name)) profile.List(category.list) = std::move(read);
  }
}

bool ParseScript(UninstallDatabase& db, const std::string& path, const ScriptReaders& readers) {
  IniFile ini;
  if (!ini.Load(path, readers.readFile)) return false;
  // Decided before the first write to db, so that a script without starter lines leaves no flags
  // behind either.
  if (ini.KeyCount(kMfgs) == 0 && ini.KeyCount(kDrivers) == 0 && ini.KeyCount(kCatchAll) == 0 &&
      ini.KeyCount(kIgnore) == 0) {
    return false;
  }
  AddStarterProfiles(db, ini, StarterKind::Manufacturer);
  AddStarterProfiles(db, ini, StarterKind::Driver);
  ReadCommandSections(db, ini, readers);
  AddStarterProfiles(db, ini, StarterKind::CatchAll);
  AddStarterProfiles(db, ini, StarterKind::Ignore);
  // Sorting waits until the profiles of all four kinds are in.
  db.SortAndUniqueProfiles();
  return true;
}

}  // namespace uninstall
