// Which printer drivers go, and what goes with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_print_spooler.h"
#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/removal/driver_removal.h"

namespace uninstall {
namespace {

using test::FakeOemInfs;
using test::FakePrintSpooler;
using Texts = std::vector<std::string>;

// Some rows spell this name in lower case to check that driver names are matched without regard to
// letter case.
constexpr const char* kOurs = "NORVEL TASCOMI 7310";

// A keep of 0 marks a printer that is to be removed, 1 one that stays.
InstalledPrinter Listed(const std::string& name, const std::string& driver, int keep, int isForeign = 0) {
  InstalledPrinter p;
  p.name = name;
  p.driver = driver;
  p.keep = keep;
  p.isForeign = isForeign;
  return p;
}

// A system with two installed drivers, of which only kOurs has an INF. The masking rule is
// switched off here, so a test that wants it must set noMaskingProgram back to 0.
struct Fixture {
  Fixture() : database(OsInfo(OsVersionRecord{2, 10, 0})) {
    database.noMaskingProgram = 1;
    spooler.drivers[""] = {{kOurs, "Windows x64", 3}, {"Other PS", "Windows x64", 3}};
    infs.infOfDriver[kOurs] = "oem7.inf";
  }
  // Reads the keys queued in the remove set; RemoveDrivers only queues them there for deletion.
  Texts RegistryKeys() const { return database.removeSet.List(ListKind::RegistryKeys); }

  UninstallDatabase database;
  FakePrintSpooler spooler;
  FakeOemInfs infs;
};

TEST(DriverRemoval, ADeletedDriverQueuesItsKeysUnderItsOwnEnvironmentThenItsInf) {
  Fixture f;
  f.database.printers = {Listed("P1", kOurs, 0)};

  EXPECT_EQ(RemoveDrivers(f.database, f.spooler, f.infs, ""), 1);

  EXPECT_EQ(f.spooler.changes, Texts{"delete driver |NORVEL TASCOMI 7310"});
  // Without this count an empty queue would pass the loop below unnoticed.
  ASSERT_EQ(f.RegistryKeys().size(), 4u);
  for (const std::string& key : f.RegistryKeys()) {
    EXPECT_EQ(key.find("Windows NT x86"), std::string::npos) << key;
    // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
    // version number open. The queued form has HKLM and a quote in front, which the paths from
    // DriverKeys lack.
    EXPECT_EQ(key.rfind("HKLM,\"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-", 0),
              0u)
        << key;
  }
  EXPECT_EQ(f.infs.uninstalled, Texts{"oem7.inf"});
}

// The old step deleted drivers of printers that stay, then removed their keys and INF
// even when the spooler refused.
TEST(DriverRemoval, DriversInUseOrNotDeletedKeepTheirKeysAndInf) {
  // The driver is named twice over, by the remove set and by a printer to be removed, and still
  // must stay. What counts as in use is read from the spooler's present printers, not from the
  // database: the second row's printer is missing from the database's list.
  struct Case {
    const char* label;
    std::vector<SpoolerPrinter> printersNow;
    std::string failingDelete;
  } const cases[] = {
      {"a foreign printer on our driver stays", {{"Foreign", kOurs, "WinPrint"}}, ""},
      {"a printer the listing could not open stays", {{"Unopened", "norvel tascomi 7310", "WinPrint"}}, ""},
      {"the spooler refuses the deletion", {}, kOurs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fixture f;
    f.database.removeSet.List(ListKind::Drivers) = {kOurs};
    f.database.printers = {Listed("P1", kOurs, 0)};
    f.spooler.printers = c.printersNow;
    if (!c.failingDelete.empty()) f.spooler.failingDeletes.insert(c.failingDelete);

    EXPECT_EQ(RemoveDrivers(f.database, f.spooler, f.infs, ""), 0);
    // The fake's change list must stay empty in the refused case too, so only deletions that went
    // through are expected there.
    EXPECT_TRUE(f.spooler.changes.empty());
    EXPECT_TRUE(f.RegistryKeys().empty());
    EXPECT_TRUE(f.infs.uninstalled.empty());
  }
}

// This covers only the choice of names. A kept printer takes its driver off the list whether it
// comes before or after the removed one, but a name in the remove set is returned regardless.
// RemoveDrivers then holds such a driver back if a printer in the spooler still uses it.
TEST(DriverRemoval, NamesFromTheRemoveSetThePrintersAndTheMaskingDrivers) {
  struct Case {
    const char* label;
    std::vector<InstalledPrinter> printers;
    Texts removeSetDrivers;
    // Reads in the negative: 0 means the masking product is present and its PSCRIPT rule applies,
    // 1 that it does not.
    int noMaskingProgram;
    Texts expected;
  } const cases[] = {
      {"a removed printer's driver", {Listed("P1", kOurs, 0)}, {}, 1, {kOurs}},
      {"kept printer first on the same driver", {Listed("K", kOurs, 1), Listed("P1", kOurs, 0)}, {}, 1, {}},
      {"kept printer last on the same driver", {Listed("P1", kOurs, 0), Listed("K", "norvel tascomi 7310", 1)}, {}, 1, {}},
      {"the remove set still names it", {Listed("K", kOurs, 1)}, {kOurs}, 1, {kOurs}},
      {"a foreign printer's driver is never named", {Listed("F", "Other PS", 0, 1)}, {}, 1, {}},
      {"PSCRIPT driver without a printer of its name", {}, {}, 0, {"Mask (PSCRIPT)"}},
      {"PSCRIPT rule only with the masking product", {}, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fixture f;
    f.database.printers = c.printers;
    f.database.removeSet.List(ListKind::Drivers) = c.removeSetDrivers;
    f.database.noMaskingProgram = c.noMaskingProgram;
    // The PSCRIPT driver is installed in each row, so in the last two rows only noMaskingProgram
    // decides whether it is named.
    const std::vector<SpoolerDriver> installed = {{kOurs, "Windows x64", 3}, {"Mask (PSCRIPT)", "Windows x64", 3}};
    EXPECT_EQ(DriverNamesToDelete(f.database, installed, f.spooler), c.expected);
  }
}

// Here the key has no Version- part and there is just one, against four for the other system
// record used in these tests. The comparison is exact, down to the letter case of "System" and
// "control".
TEST(DriverRemoval, Windows9xQueuesOneKeyUnderWindows40) {
  UninstallDatabase database(OsInfo(OsVersionRecord{1, 4, 10}));
  const Texts keys = DriverKeys(database, {kOurs, "", 0}, "Windows 4.0");
  EXPECT_EQ(keys, Texts{"System\\CurrentControlSet\\control\\Print\\Environments\\Windows 4.0\\Drivers\\NORVEL TASCOMI 7310"});
}

// The environment argument is only a fallback: the drivers in the fixture carry "Windows x64" and
// keep it. The fourth key is the one for Version-3.
TEST(DriverRemoval, ADriverWithoutItsOwnEnvironmentTakesTheOneAskedFor) {
  UninstallDatabase database(OsInfo(OsVersionRecord{2, 10, 0}));
  const Texts keys = DriverKeys(database, {kOurs, "", 3}, "Windows NT x86");
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[3],
            "SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3\\NORVEL TASCOMI 7310");
}


// The file step keeps these names: each installed driver's files by name alone (the
// spooler gives full paths), once each whatever the letter case, of the environment asked.
TEST(DriverRemoval, InstalledDriverFileNamesAreTheFileNamesOfTheEnvironmentsDrivers) {
  FakePrintSpooler spooler;
  spooler.driverFiles["Windows x64"] = {"C:\\windows\\system32\\spool\\drivers\\x64\\3\\wineps.drv",
                                        "C:\\windows\\system32\\spool\\drivers\\x64\\3\\maker.ppd",
                                        "C:\\windows\\system32\\spool\\drivers\\x64\\3\\WINEPS.DRV",
                                        "maker_ui.dll",
                                        "C:\\windows\\system32\\spool\\drivers\\x64\\3\\"};
  spooler.driverFiles["Windows NT x86"] = {"C:\\windows\\system32\\spool\\drivers\\w32x86\\3\\other.dll"};

  // Five paths give three names. The two spellings of wineps.drv count once, the path ending in a
  // backslash has no file name and is dropped, and the result is in name order, not in the
  // spooler's.
  EXPECT_EQ(InstalledDriverFileNames(spooler, "Windows x64"), (Texts{"maker.ppd", "maker_ui.dll", "wineps.drv"}));
  // An environment with no drivers gives an empty list, not the files of another one.
  EXPECT_EQ(InstalledDriverFileNames(spooler, "Windows 4.0"), Texts{});
}

// Split byte by byte, "...\3\<0x83 0x5C 0x83 0x74 0x83 0x67>.dll" gave "<0x83 0x74 0x83
// 0x67>.dll": the installed driver's own file lost its protection, another name got it.
TEST(DriverRemoval, InstalledDriverFileNamesKeepDoubleByteNamesWhole) {
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  FakePrintSpooler spooler;
  spooler.driverFiles["Windows x64"] = {"C:\\drivers\\3\\\x83\x5C\x83\x74\x83\x67.dll"};
  // The backslash after "3" is a real separator, so the cut falls there and the ten bytes behind
  // it stay together.
  EXPECT_EQ(InstalledDriverFileNames(spooler, "Windows x64"), Texts{"\x83\x5C\x83\x74\x83\x67.dll"});
}

}  // namespace
}  // namespace uninstall
