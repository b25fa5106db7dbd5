#pragma once
// All profiles of all scripts, the installed printers, the three working sets (all, keep,
// remove) and the flags the scripts and the removal steps set.
#include <string>
#include <vector>

#include "uninstall/database/profile.h"
#include "uninstall/os/os_info.h"

namespace uninstall {

// The printer-masking product: its profile name and its program's file names.
constexpr const char* kMaskingProfileName = "Tembrolix";
constexpr const char* kMaskingProgramWin32s = "TEMBROLX.EXE";
constexpr const char* kMaskingProgram = "TEMBRO32.EXE";

struct InstalledPrinter {
  std::string name;
  std::string driver;
  std::string maskedName;  // the printer a masked printer stands for; empty otherwise
  std::string server;      // of a connection to another computer; empty for local printers
  int isOurs = 0;
  int isDefault = 0;
  int keep = 0;
  int isForeign = 0;  // neither the maker's nor a masked printer: never touched
  int isRemoved = 0;
  int isShown = 1;
};

class UninstallDatabase {
 public:
  explicit UninstallDatabase(const OsInfo& os = OsInfo()) : isWin9x(os.IsWin9x() ? 1 : 0), osInfo(os) {}

  int isWin9x = 0;
  int rebootNeeded = 0;
  int uninstallScanner = 0;
  int uninstallFax = 0;
  int pick = 1;
  int removeOemInf = 0;
  int keptCount = 0;
  Profile allSet;
  Profile keepSet;
  Profile removeSet;
  std::vector<InstalledPrinter> printers;
  int noMaskingProgram = 1;
  std::string scannerProductGuid;
  std::string faxProductGuid;
  int oemInfMatchLineNumber = 0;
  std::string oemInfMatchLineString;
  std::vector<Profile> profiles;
  OsInfo osInfo;

  bool FindProfileByName(const std::string& name, Profile& target) const;
  // Compares the driver name's first word with each manufacturer profile's first word;
  // the last match in profile order is the one copied.
  bool FindManufacturerProfile(const std::string& driver, Profile& target) const;
  int CountSelectablePrinters() const;
  void SortAndUnique();
  // The union of every profile that is not an ignore profile; true when any was added.
  bool BuildAllSet(Profile& target);
  // keepSet, keptCount, removeSet and noMaskingProgram from allSet and the printers'
  // flags as they are now. allSet is left as it is, so the result depends only on the
  // current flags however often this runs.
  bool BuildRemovalSet();
  // Adds what goes only with the maker's last printer (the masking product, the scripts
  // themselves, catch-all entries, the maker's registry keys) to target.
  void WidenWhenNothingKept(Profile& target) const;

  // Sorts profiles by name (stable) and keeps the first of each name.
  void SortAndUniqueProfiles();
};

}  // namespace uninstall
