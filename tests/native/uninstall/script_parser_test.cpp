// Reading uninstall scripts into the database: starter entries, category sections,
// the command, fax and scanner sections, several scripts in a row.
#include <gtest/gtest.h>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/script/script_parser.h"

namespace uninstall {
namespace {

using test::MemoryFiles;

const Profile* Find(const UninstallDatabase& db, const std::string& name) {
  for (const Profile& p : db.profiles) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

EntryList L(std::initializer_list<const char*> items) { return EntryList(items.begin(), items.end()); }

class ScriptTest : public ::testing::Test {
 protected:
  bool Parse(const std::string& path) { return ParseScript(db_, path, files_.Readers()); }
  bool ParseText(const std::string& text) {
    files_.Add("C:\\drv\\Qunj__0F.unq", text);
    return Parse("C:\\drv\\Qunj__0F.unq");
  }
  const Profile& Get(const std::string& name) {
    const Profile* p = Find(db_, name);
    if (!p) {
      ADD_FAILURE() << "no profile " << name;
      static const Profile kNone;
      return kNone;
    }
    return *p;
  }

  MemoryFiles files_;
  UninstallDatabase db_{OsInfo(OsVersionRecord{2, 6, 1})};
};

TEST_F(ScriptTest, StarterEntriesBecomeProfilesWithTheirCategories) {
  ASSERT_TRUE(ParseText(
      "[UnPrinterMfgs]\nMaker=X,MFG,3\n"
      "[UnPrinterDrivers]\n\"Drv One\",ONE,42\nMaker=X,MFG\n"
      "[Unj_CatchAll]\nAll,ALL\n"
      "[Unx_Ignore]\nBare\n"
      "[ONE.Files]\n a.dll\nb.dll ; comment\nc.dll=sub\\c.dll x\nB.DLL\n"
      "[ONE.RegistryKeys]\nHKLM,\"SOFTWARE\\X\",\"\",1\n"
      "[MFG.Monitors]\nMon\n"
      "[ALL.Services]\nSvc\n"
      "[.Hooks]\nhook.dll,Fn\n"));
  // Quoted Name; the Number after the second comma.
  const Profile& one = Get("Drv One");
  EXPECT_EQ(one.sectionPrefix, "ONE");
  EXPECT_EQ(one.number, 42);
  EXPECT_EQ(one.List(ListKind::Files), L({"b.dll", "c.dll=sub\\c.dll x"}));
  EXPECT_EQ(one.List(ListKind::RegistryKeys), L({"HKLM,\"SOFTWARE\\X\",\"\",1"}));
  EXPECT_EQ(one.List(ListKind::Drivers), L({"Drv One"}));
  EXPECT_EQ(one.scriptPath, "C:\\drv\\Qunj__0F.unq");
  EXPECT_FALSE(one.isManufacturer || one.isCatchAll || one.isIgnore);

  // A manufacturer line is the whole line, so "=" stays in its Name; it lists no driver.
  const Profile& mfg = Get("Maker=X");
  EXPECT_TRUE(mfg.isManufacturer);
  EXPECT_EQ(mfg.number, 3);
  EXPECT_EQ(mfg.List(ListKind::Monitors), L({"Mon"}));
  EXPECT_TRUE(mfg.List(ListKind::Drivers).empty());
  // The same line among the drivers is the key alone: no prefix.
  const Profile& maker = Get("Maker");
  EXPECT_EQ(maker.sectionPrefix, "");
  EXPECT_EQ(maker.List(ListKind::Hooks), L({"hook.dll,Fn"}));

  EXPECT_TRUE(Get("All").isCatchAll);
  EXPECT_EQ(Get("All").List(ListKind::Services), L({"Svc"}));
  // A Name alone: empty prefix, Number 0, categories from sections beginning with ".".
  const Profile& bare = Get("Bare");
  EXPECT_TRUE(bare.isIgnore);
  EXPECT_EQ(bare.number, 0);
  EXPECT_EQ(bare.List(ListKind::Hooks), L({"hook.dll,Fn"}));
  EXPECT_EQ(bare.List(ListKind::Drivers), L({"Bare"}));
}

TEST_F(ScriptTest, EveryStarterAndCategoryLineIsReadWhateverTheirLength) {
  // 40 starter entries of 20 bytes (over 260 in all) and 200 Files lines of 30 bytes
  // (over 4096 in all): a line left out would no longer protect what it names.
  std::string text = "[Unx_Ignore]\n";
  for (int i = 0; i < 40; ++i) text += "IgnoredDriver" + std::to_string(1000 + i) + ",IGN\n";
  text += "[IGN.Files]\n";
  for (int i = 0; i < 200; ++i) text += "file_with_a_long_name_" + std::to_string(1000 + i) + ".dll\n";
  ASSERT_TRUE(ParseText(text));
  ASSERT_EQ(db_.profiles.size(), 40u);
  EXPECT_EQ(db_.profiles.back().name, "IgnoredDriver1039");
  EXPECT_EQ(db_.profiles.back().List(ListKind::Files).size(), 200u);
  EXPECT_EQ(db_.profiles.back().List(ListKind::Files).back(), "file_with_a_long_name_1199.dll");
}

TEST_F(ScriptTest, CategoryListsAreSortedWithoutEqualEntries) {
  ASSERT_TRUE(ParseText("[UnPrinterDrivers]\nD,P\n[P.Files]\nz.dll\nA.dll\na.DLL\nz.dll\n"));
  EXPECT_EQ(Get("D").List(ListKind::Files), L({"A.dll", "z.dll"}));
}

TEST_F(ScriptTest, ScriptsThatAddNothing) {
  files_.Add("empty.unq", "");
  EXPECT_FALSE(Parse("missing.unq"));
  EXPECT_FALSE(Parse("empty.unq"));
  // Starter sections present but empty: no profile, and NOPICK is not read.
  EXPECT_FALSE(ParseText("[UnPrinterDrivers]\n[Unx_Ignore]\n[CommandlineParam]\nNOPICK=1\n"));
  EXPECT_TRUE(db_.profiles.empty());
  EXPECT_EQ(db_.pick, 1);
  // The next script is read as usual.
  EXPECT_TRUE(ParseText("[UnPrinterDrivers]\nD\n"));
  EXPECT_EQ(db_.profiles.size(), 1u);
}

TEST_F(ScriptTest, TheFirstDefinitionOfANameWins) {
  files_.Add("a.unq", "[UnPrinterDrivers]\nShared,A\nOnlyA,A\n[A.Files]\nfrom_a.dll\n");
  files_.Add("b.unq", "[UnPrinterMfgs]\nshared,B\n[UnPrinterDrivers]\nOnlyB,B\n[B.Files]\nfrom_b.dll\n");
  ASSERT_TRUE(Parse("a.unq"));
  ASSERT_TRUE(Parse("b.unq"));
  ASSERT_EQ(db_.profiles.size(), 3u);
  EXPECT_EQ(db_.profiles[0].name, "OnlyA");
  EXPECT_EQ(db_.profiles[1].name, "OnlyB");
  EXPECT_EQ(db_.profiles[2].name, "Shared");
  EXPECT_EQ(db_.profiles[2].List(ListKind::Files), L({"from_a.dll"}));
  EXPECT_FALSE(db_.profiles[2].isManufacturer);
  // Within one script the earlier starter section wins.
  files_.Add("c.unq", "[UnPrinterDrivers]\nTwice,C1\n[Unx_Ignore]\nTwice,C2\n");
  ASSERT_TRUE(Parse("c.unq"));
  EXPECT_FALSE(Get("Twice").isIgnore);
}

struct CommandCase {
  const char* name;
  const char* section;
  int pick;
  int removeOemInf;
  int lineNumber;
  const char* lineString;
};

TEST_F(ScriptTest, CommandlineParamSection) {
  const CommandCase cases[] = {
      {"NOPICK with blanks around =", "NOPICK = 1\n", 0, 0, 0, ""},
      {"NOPICK 0", "NOPICK=0\n", 1, 0, 0, ""},
      {"RemoveOEMInf with its match", "RemoveOEMInf=1\nOEMInfMatchLineNumber=3\nOEMInfMatchLineString=Maker\n", 1, 1,
       3, "Maker"},
      {"RemoveOEMInf not a number", "RemoveOEMInf=yes\nOEMInfMatchLineNumber=3\n", 1, 0, 0, ""},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    db_ = UninstallDatabase();
    ASSERT_TRUE(ParseText(std::string("[UnPrinterDrivers]\nD\n[CommandlineParam]\n") + c.section));
    EXPECT_EQ(db_.pick, c.pick);
    EXPECT_EQ(db_.removeOemInf, c.removeOemInf);
    EXPECT_EQ(db_.oemInfMatchLineNumber, c.lineNumber);
    EXPECT_EQ(db_.oemInfMatchLineString, c.lineString);
  }
}

TEST_F(ScriptTest, FlagsAcrossScripts) {
  files_.Add("1.unq",
             "[UnPrinterDrivers]\nD1\n[UnFaxDriver]\nUninstallFax=1\nProductGUID_XP={xp}\nProductGUID_VISTA={fax}\n"
             "[UnScannerDriver]\nUninstallScanner=1\nProductGUID_VISTA={scan}\n"
             "[CommandlineParam]\nRemoveOEMInf=1\nOEMInfMatchLineNumber=2\nOEMInfMatchLineString=First\n");
  // No flag of its own: the fax GUID is read again because the flag is set, and is empty.
  files_.Add("2.unq", "[UnPrinterDrivers]\nD2\n[UnFaxDriver]\nUninstallFax=0\n");
  // Sets nothing: flags stay.
  files_.Add("3.unq", "[UnPrinterDrivers]\nD3\n[CommandlineParam]\nRemoveOEMInf=1\nOEMInfMatchLineString=Last\n");
  ASSERT_TRUE(Parse("1.unq"));
  EXPECT_EQ(db_.uninstallFax, 1);
  EXPECT_EQ(db_.faxProductGuid, "{fax}");
  EXPECT_EQ(db_.uninstallScanner, 1);
  EXPECT_EQ(db_.scannerProductGuid, "{scan}");
  ASSERT_TRUE(Parse("2.unq"));
  EXPECT_EQ(db_.uninstallFax, 0);
  EXPECT_EQ(db_.uninstallScanner, 1);
  ASSERT_TRUE(Parse("3.unq"));
  EXPECT_EQ(db_.uninstallScanner, 1);
  EXPECT_EQ(db_.removeOemInf, 1);
  EXPECT_EQ(db_.oemInfMatchLineNumber, 0);
  EXPECT_EQ(db_.oemInfMatchLineString, "Last");
}

TEST_F(ScriptTest, ProductGuidFollowsTheWindowsMajorVersion) {
  const char* script = "[UnPrinterDrivers]\nD\n[UnScannerDriver]\nUninstallScanner=1\nProductGUID_XP={xp}\n";
  db_ = UninstallDatabase(OsInfo(OsVersionRecord{2, 5, 1}));
  ASSERT_TRUE(ParseText(script));
  EXPECT_EQ(db_.scannerProductGuid, "{xp}");
  EXPECT_EQ(db_.uninstallScanner, 1);
  // Vista and later read ProductGUID_VISTA, which this script lacks: the flag is cleared.
  db_ = UninstallDatabase(OsInfo(OsVersionRecord{2, 6, 0}));
  ASSERT_TRUE(ParseText(script));
  EXPECT_EQ(db_.uninstallScanner, 0);
}

TEST_F(ScriptTest, Cp932TrailBytesInEntries) {
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  // "表" (0x95 0x5C) and 0x81 0x5D: trail bytes "\" and "]".
  // The prefix's trail byte "]" must not end the category section's name.
  ASSERT_TRUE(ParseText("[UnPrinterDrivers]\n\x95\x5C,\x81\x5D\n[\x81\x5D.Files]\ndir\\\x95\x5C.dll ; c\n"));
  const Profile& p = Get("\x95\x5C");
  EXPECT_EQ(p.List(ListKind::Files), L({"dir\\\x95\x5C.dll"}));
}

TEST(ReadCategorySection, EmptiesTheListAndReportsWhetherLinesWereRead) {
  IniFile ini;
  ini.Parse("[P.Files]\nb\na\n[Whole]\nx\n");
  EntryList list = {"stale"};
  EXPECT_TRUE(ReadCategorySection(list, ini, "P", "Files"));
  EXPECT_EQ(list, L({"a", "b"}));
  EXPECT_FALSE(ReadCategorySection(list, ini, "P", "Monitors"));
  EXPECT_TRUE(list.empty());
  // An empty category names the section by the prefix alone.
  EXPECT_TRUE(ReadCategorySection(list, ini, "Whole", ""));
  EXPECT_EQ(list, L({"x"}));
}

}  // namespace
}  // namespace uninstall
