// The all set, the keep set and the remove set over profiles read from a script, with the
// printers' flags as the selection pane leaves them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/database/uninstall_database.h"
#include "uninstall/script/script_parser.h"

namespace uninstall {
namespace {

EntryList L(std::initializer_list<const char*> items) { return EntryList(items.begin(), items.end()); }

// The file name matters as well as the text: when no printer is kept, Qunj__0F.unq itself turns up
// in the remove set's files.
constexpr const char* kScriptPath = "C:\\windows\\system32\\spool\\drivers\\x64\\Qunj__0F.unq";

// Two of the maker's drivers that share a file and a registry key (spelled differently),
// the manufacturer, the masking product, a catch-all and an ignore entry.
constexpr const char* kScript =
    "[UnPrinterMfgs]\nNorvel,MFG\n"
    "[UnPrinterDrivers]\nNorvel A,A\nNorvel B,B\nTembrolix,T\n"
    "[Unj_CatchAll]\nCommon,CA\n"
    "[Unx_Ignore]\nShared Lib,IG\n"
    "[A.Files]\na.dll\nshared.dll\n"
    "[A.RegistryKeys]\nHKLM,\"SOFTWARE\\NORVEL TASCOMI\\Shared\",\"\",1\nHKLM,SOFTWARE\\NORVEL TASCOMI\\A,,1\n"
    "[B.Files]\nb.dll\nSHARED.DLL\n"
    "[B.RegistryKeys]\nhklm,SOFTWARE\\NORVEL TASCOMI\\Shared\\,,1\n"
    "[T.Files]\nTEMBRO32.EXE\n"
    "[CA.Files]\ncommon.dll\n"
    "[IG.Files]\nig.dll\n"
    "[MFG.Files]\nmfg.dll\n";

// A non-empty maskedName names the printer this one stands for, and makes it not one of ours. keep
// is 1 for a printer that stays and 0 for one to be removed.
InstalledPrinter Printer(const char* name, const char* driver, int keep, const char* maskedName = "") {
  InstalledPrinter p;
  p.name = name;
  p.driver = driver;
  p.maskedName = maskedName;
  p.isOurs = maskedName[0] == '\0';
  p.keep = keep;
  return p;
}

// Reads the scripts and builds the all set as the start-up sequence does without
// /UNTEMBX: the masking product's own entries are taken out again.
using Scripts = std::vector<std::pair<std::string, std::string>>;

// The readers hold the address of the local files object, so they are valid only until this
// function returns; the database handed back has to do without them.
UninstallDatabase Loaded(const Scripts& scripts, OsVersionRecord os = {2, 10, 0}) {
  test::MemoryFiles files;
  UninstallDatabase db{OsInfo(os)};
  for (const auto& [path, text] : scripts) {
    files.Add(path, text);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(ParseScript(db, path, files.Readers()));
  }
  db.BuildAllSet(db.allSet);
  Profile masking;
  // With these entries taken out, TEMBRO32.EXE is missing from the all set. In the tests on
  // kScript it reaches the remove set only when no printer is kept.
  if (db.FindProfileByName(kMaskingProfileName, masking)) db.allSet.Subtract(masking);
  return db;
}

UninstallDatabase Loaded() { return Loaded(Scripts{{kScriptPath, kScript}}); }

// Keys that no script section lists: BuildRemovalSet adds them when nothing is kept. They must not
// appear once a printer of the maker stays.
const EntryList kMakerKeys = L({"HKLM,\"SOFTWARE\\NORVEL TASCOMI\",\"\",0",
                                "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Filters\",\"\",1",
                                "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\OEM0F\",\"\",1",
                                "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\QSR32_0F\",\"\",1"});

TEST(BuildRemovalSet, LastPrinterOfTheMakerTakesEverythingButIgnoredEntries) {
  UninstallDatabase db = Loaded();
  db.printers = {Printer("P-A", "Norvel A", 0)};
  ASSERT_TRUE(db.BuildRemovalSet());
  EXPECT_EQ(db.keptCount, 0);
  // The union ignores case, both in its order and in dropping duplicates: SHARED.DLL from B merges
  // into shared.dll from A. b.dll goes too, although no installed printer uses driver B.
  EXPECT_EQ(db.removeSet.List(ListKind::Files),
            L({"a.dll", "b.dll", "common.dll", "mfg.dll", "Qunj__0F.unq", "shared.dll", "TEMBRO32.EXE"}));
  // The Shared key stays in twice because its two lines differ as text, in quotes and a trailing
  // backslash. The union compares entries as text and not by the key they mean.
  EXPECT_EQ(db.removeSet.List(ListKind::RegistryKeys),
            L({"HKLM,\"SOFTWARE\\NORVEL TASCOMI\",\"\",0", "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Filters\",\"\",1",
               "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\OEM0F\",\"\",1", "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\QSR32_0F\",\"\",1",
               "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Shared\",\"\",1", "HKLM,SOFTWARE\\NORVEL TASCOMI\\A,,1",
               "hklm,SOFTWARE\\NORVEL TASCOMI\\Shared\\,,1"}));
  // 0 means the masking program is in the remove set, here through TEMBRO32.EXE.
  EXPECT_EQ(db.noMaskingProgram, 0);
  // Ignore profiles are protected even when no printer is kept.
  EXPECT_EQ(db.keepSet.List(ListKind::Files), L({"ig.dll"}));
}

TEST(BuildRemovalSet, KeptPrinterProtectsItsEntriesAndTheCatchAll) {
  UninstallDatabase db = Loaded();
  db.printers = {Printer("P-A", "Norvel A", 0), Printer("P-B", "Norvel B", 1)};
  db.BuildRemovalSet();
  EXPECT_EQ(db.keptCount, 1);
  // shared.dll and the Shared key are listed by both, in other spellings: they stay.
  EXPECT_EQ(db.removeSet.List(ListKind::Files), L({"a.dll", "mfg.dll"}));
  // Protection compares the key that is meant, unlike the union: B's unquoted hklm line with a
  // trailing backslash also holds back A's quoted one.
  EXPECT_EQ(db.removeSet.List(ListKind::RegistryKeys), L({"HKLM,SOFTWARE\\NORVEL TASCOMI\\A,,1"}));
  EXPECT_EQ(db.keepSet.List(ListKind::Files), L({"b.dll", "common.dll", "ig.dll", "SHARED.DLL"}));
  EXPECT_EQ(db.noMaskingProgram, 1);
}

TEST(BuildRemovalSet, ResultDependsOnlyOnTheCurrentFlags) {
  // Each row: keep flags of P-A and P-B for a first run (a look at the diagnostic list),
  // then for the run that counts; the second must equal a fresh run with its flags.
  struct Row {
    int firstA, firstB, thenA, thenB;
  };
  // The rows cross between nothing kept and something kept in both directions, since the
  // nothing-kept case adds entries that a later run must not inherit.
  const Row rows[] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}, {0, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.firstA << r.firstB << " then " << r.thenA << r.thenB);
    UninstallDatabase db = Loaded();
    // The copy shows whether a run writes its additions into the all set, which would carry them
    // over to the next run.
    const Profile builtAllSet = db.allSet;
    db.printers = {Printer("P-A", "Norvel A", r.firstA), Printer("P-B", "Norvel B", r.firstB)};
    db.BuildRemovalSet();
    db.printers[0].keep = r.thenA;
    db.printers[1].keep = r.thenB;
    db.BuildRemovalSet();

    UninstallDatabase fresh = Loaded();
    // Copies the printers with their current flags, so both databases differ only in the earlier
    // run.
    fresh.printers = db.printers;
    fresh.BuildRemovalSet();
    EXPECT_EQ(db.allSet.lists, builtAllSet.lists);
    EXPECT_EQ(db.removeSet.lists, fresh.removeSet.lists);
    EXPECT_EQ(db.keepSet.lists, fresh.keepSet.lists);
    EXPECT_EQ(db.keptCount, fresh.keptCount);
    EXPECT_EQ(db.noMaskingProgram, fresh.noMaskingProgram);
  }
}

TEST(BuildRemovalSet, AfterALookWithNothingKeptAKeptPrinterStillProtectsTheMakersEntries) {
  UninstallDatabase db = Loaded();
  db.printers = {Printer("P-A", "Norvel A", 0), Printer("P-B", "Norvel B", 0)};
  db.BuildRemovalSet();
  db.printers[1].keep = 1;
  db.BuildRemovalSet();
  EXPECT_EQ(db.removeSet.List(ListKind::Files), L({"a.dll", "mfg.dll"}));
  EXPECT_EQ(db.noMaskingProgram, 1);
  for (const std::string& key : kMakerKeys) {
    // Checks the maker's own keys one by one, because the first run, with nothing kept, had put
    // them into the remove set.
    for (const std::string& entry : db.removeSet.List(ListKind::RegistryKeys)) EXPECT_NE(entry, key);
  }
}

TEST(BuildRemovalSet, ManufacturerProfileIsTheLaterOfTwoWithTheSameFirstWord) {
  UninstallDatabase db = Loaded(Scripts{{"C:\\a\\Qunj__0F.unq",
                                  "[UnPrinterMfgs]\nNorvel Europe,EU\nNorvel,NV\n[EU.Files]\neu.dll\n[NV.Files]\n"
                                  "nv.dll\n[UnPrinterDrivers]\nNorvel A,A\n[A.Files]\neu.dll\nnv.dll\n"}});
  Profile found;
  ASSERT_TRUE(db.FindManufacturerProfile("norvel Z 100", found));
  // "Norvel Europe" comes first in the script and is still the one found, so "later" does not mean
  // script order. The match is on the first word, in any case.
  EXPECT_EQ(found.name, "Norvel Europe");
  EXPECT_FALSE(db.FindManufacturerProfile("Other Z", found));

  db.printers = {Printer("P-A", "Norvel A", 0), Printer("P-Z", "Norvel Z 100", 1)};
  db.BuildRemovalSet();
  // "Norvel Z 100" has no profile of its own, so the manufacturer's profile protects for it. That
  // profile lists eu.dll, which stays; nv.dll belongs only to the profile that was not chosen.
  EXPECT_EQ(db.removeSet.List(ListKind::Files), L({"nv.dll"}));
}

TEST(BuildRemovalSet, MaskedPrintersFollowThePrinterTheyStandFor) {
  UninstallDatabase db = Loaded();
  db.printers = {Printer("P-A", "Norvel A", 0), Printer("M-A", "Masked", 1, "p-a"), Printer("P-B", "Norvel B", 1),
                 Printer("M-B", "Masked", 0, "P-B"), Printer("M-B2", "Masked", 1, "P-B")};
  db.BuildRemovalSet();
  // The rule works one way. P-A is going, so M-A loses its keep flag, with "p-a" matched in any
  // case; P-B stays, so M-B and M-B2 keep the 0 and 1 they had. That leaves P-B and M-B2 as the
  // two kept.
  EXPECT_EQ(db.printers[1].keep, 0);
  EXPECT_EQ(db.printers[3].keep, 0);
  EXPECT_EQ(db.printers[4].keep, 1);
  EXPECT_EQ(db.keptCount, 2);
}

TEST(BuildRemovalSet, MaskingProgramInTheRemoveSetInAnySpelling) {
  struct Row {
    const char* name;
    OsVersionRecord os;
    const char* file;
    int noMaskingProgram;
  };
  // The match ignores case, a folder in front and anything from "=" on. Which program counts
  // depends on the platform, the first number of the record: 2 is NT and 0 is Win32s, where
  // TEMBROLX.EXE is the one looked for.
  const Row rows[] = {
      {"lower case", {2, 10, 0}, "tembro32.exe", 0},
      {"in a subfolder", {2, 10, 0}, "bin\\TEMBRO32.EXE=x", 0},
      {"other program", {2, 10, 0}, "tembro.exe", 1},
      {"Win32s program on NT", {2, 10, 0}, "TEMBROLX.EXE", 1},
      {"Win32s program on Win32s", {0, 3, 10}, "TEMBROLX.EXE", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UninstallDatabase db =
        Loaded(Scripts{{"C:\\a\\Qunj__0F.unq", std::string("[UnPrinterDrivers]\nNorvel A,A\nNorvel B,B\n[A.Files]\n") +
                                            r.file + "\n"}},
               r.os);
    // P-B is kept so that the nothing-kept additions stay out and A's file alone decides the
    // result. B has no Files section, so it protects nothing.
    db.printers = {Printer("P-A", "Norvel A", 0), Printer("P-B", "Norvel B", 1)};
    db.BuildRemovalSet();
    EXPECT_EQ(db.noMaskingProgram, r.noMaskingProgram);
  }
}

TEST(BuildRemovalSet, RemovedAndForeignPrintersAreIgnoredByEveryRule) {
  UninstallDatabase db = Loaded();
  InstalledPrinter removed = Printer("P-B", "Norvel B", 1);
  removed.isRemoved = 1;
  InstalledPrinter foreign = Printer("F", "Norvel B", 1);
  foreign.isForeign = 1;
  db.printers = {Printer("P-A", "Norvel A", 0), removed, foreign, Printer("M-B", "Masked", 1, "P-B")};
  db.BuildRemovalSet();
  EXPECT_EQ(db.keptCount, 1);  // the masked printer alone
  EXPECT_EQ(db.printers[3].keep, 1);
  const EntryList& files = db.removeSet.List(ListKind::Files);
  // b.dll is removable only if both the removed and the foreign printer are passed over; either
  // one, counted as kept, would protect it through driver B.
  EXPECT_NE(std::find(files.begin(), files.end(), "b.dll"), files.end());
}

TEST(BuildRemovalSet, EveryLineOfLongSectionsProtects) {
  // 300 ignore entries, the last of which lists late.dll; a kept driver whose Files
  // section is over 4096 bytes and lists kept.dll last.
  std::string script = "[UnPrinterDrivers]\nNorvel A,A\nNorvel B,B\n[A.Files]\nlate.dll\nzz_kept.dll\n[Unx_Ignore]\n";
  // Numbers from 1000 on have four digits each, so entry 1299 is last both in the script and in
  // sorted order.
  for (int i = 0; i < 300; ++i) script += "Ignored " + std::to_string(1000 + i) + ",I" + std::to_string(1000 + i) + "\n";
  script += "[I1299.Files]\nlate.dll\n[B.Files]\n";
  // Each line is 30 bytes with its newline, so 200 of them put zz_kept.dll behind 6000 bytes.
  for (int i = 0; i < 200; ++i) script += "b_driver_file_number_" + std::to_string(1000 + i) + ".dll\n";
  script += "zz_kept.dll\n";
  UninstallDatabase db = Loaded(Scripts{{"C:\\a\\Qunj__0F.unq", script}});
  db.printers = {Printer("P-A", "Norvel A", 0), Printer("P-B", "Norvel B", 1)};
  db.BuildRemovalSet();
  // A lists just two files, one protected by the last ignore entry and one by the last line of B,
  // so a single lost line would show up here.
  EXPECT_EQ(db.removeSet.List(ListKind::Files), L({}));
}

TEST(UninstallDatabase, LookupsAndCounts) {
  UninstallDatabase db = Loaded();
  Profile found;
  found.name = "stale";
  EXPECT_TRUE(db.FindProfileByName("norvel a", found));
  EXPECT_EQ(found.List(ListKind::Files), L({"a.dll", "shared.dll"}));
  EXPECT_FALSE(db.FindProfileByName("Norvel C", found));
  // A miss clears the profile left from the hit before it, so a caller cannot go on with the old
  // one.
  EXPECT_TRUE(found.name.empty());
  InstalledPrinter hidden = Printer("H", "Norvel A", 1);
  hidden.isShown = 0;
  InstalledPrinter removed = Printer("R", "Norvel A", 0);
  removed.isRemoved = 1;
  InstalledPrinter foreign = Printer("F", "Other", 0);
  foreign.isForeign = 1;
  db.printers = {Printer("P-A", "Norvel A", 0), hidden, removed, foreign, Printer("P-B", "Norvel B", 1)};
  // Hidden, removed and foreign printers drop out, leaving P-A and P-B; the keep flag plays no
  // part.
  EXPECT_EQ(db.CountSelectablePrinters(), 2);
}

TEST(UninstallDatabase, BuildAllSetUnitesEverythingButIgnoreProfiles) {
  UninstallDatabase db = Loaded(Scripts{{"C:\\a\\Qunj__0F.unq", "[Unx_Ignore]\nOnly,X\n[X.Files]\nx.dll\n"}});
  Profile all;
  // With ignore profiles alone there is nothing to unite: the result is false and the set is
  // empty.
  EXPECT_FALSE(db.BuildAllSet(all));
  EXPECT_TRUE(all.List(ListKind::Files).empty());
  db = Loaded();
  EXPECT_TRUE(db.BuildAllSet(all));
  // TEMBRO32.EXE is present because only db.allSet had the masking product taken out, not this
  // separate profile. The script's own name is absent, as BuildRemovalSet adds it.
  EXPECT_EQ(all.List(ListKind::Files),
            L({"a.dll", "b.dll", "common.dll", "mfg.dll", "shared.dll", "TEMBRO32.EXE"}));
  // The manufacturer gives its files to the set but not its name to the drivers.
  EXPECT_EQ(all.List(ListKind::Drivers), L({"Common", "Norvel A", "Norvel B", "Tembrolix"}));
}

}  // namespace
}  // namespace uninstall
