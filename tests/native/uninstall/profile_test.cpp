// Set operations of profiles. Subtract compares the objects entries name, as the removal
// reads them, not their spelling.
#include <gtest/gtest.h>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/database/entry_key.h"
#include "uninstall/database/profile.h"

namespace uninstall {
namespace {

// Checks how profiles are combined, one list kind at a time. Subtract takes out entries that name
// the same object as an entry of the keep profile, and what counts as the same depends on the
// list: registry keys are parsed and normalised, files are reduced to a bare name, other lists
// ignore letter case. Union merges the lists of two profiles. The entry parser is tested by itself
// and against the text that AddRegistryKeyEntry writes, since both must agree on quoting.
EntryList L(std::initializer_list<const char*> items) { return EntryList(items.begin(), items.end()); }

struct SubtractCase {
  const char* name;
  bool cp932;
  ListKind list;
  EntryList from;
  EntryList keep;
  EntryList expected;
};

// A match too few deletes something a kept printer needs; a match too many leaves something
// behind. The rows therefore test both sides. "HKLM,K,,0" stays although "HKLM,K,,1" is kept,
// because the flag is part of what an entry names.
TEST(ProfileSubtract, KeepsWhatNamesAnObjectTheKeepSetNames) {
  const SubtractCase cases[] = {
      // registry keys: quotes go, a trailing backslash names the same key
      {"quoted and plain key", false, ListKind::RegistryKeys, L({"HKLM,\"SOFTWARE\\X\",\"\",1"}),
       L({"hklm,SOFTWARE\\X\\,,1"}), L({})},
      {"quoted value name", false, ListKind::RegistryKeys, L({"HKCU,Software\\Y,\"Val\",0"}),
       L({"HKCU,\"software\\y\",val,0"}), L({})},
      {"flag 1x is flag 1", false, ListKind::RegistryKeys, L({"HKLM,K,,1"}), L({"HKLM,K,,1yes"}), L({})},
      // ... and so do doubled backslashes and a second view of the key: a kept printer's
      // key spelt another way used to be removed
      {"doubled backslash", false, ListKind::RegistryKeys, L({"HKLM,SOFTWARE\\\\X\\\\Y,,1"}),
       L({"HKLM,SOFTWARE\\X\\Y,,1"}), L({})},
      {"class through HKLM", false, ListKind::RegistryKeys, L({"HKLM,SOFTWARE\\Classes\\Maker.Doc,,0"}),
       L({"HKCR,Maker.Doc,,0"}), L({})},
      {"32-bit view", false, ListKind::RegistryKeys, L({"HKLM,SOFTWARE\\Wow6432Node\\Maker\\A,,1"}),
       L({"HKLM,SOFTWARE\\Maker\\A,,1"}), L({})},
      {"missing flag is not 1", false, ListKind::RegistryKeys, L({"HKLM,K,"}), L({"HKLM,K,,0"}), L({})},
      {"key itself against key tree", false, ListKind::RegistryKeys, L({"HKLM,K,,0"}), L({"HKLM,K,,1"}),
       L({"HKLM,K,,0"})},
      {"other value name", false, ListKind::RegistryKeys, L({"HKLM,K,A"}), L({"HKLM,K,B"}), L({"HKLM,K,A"})},
      {"comma inside the quoted key", false, ListKind::RegistryKeys, L({"HKLM,\"K,A\",,0"}), L({"HKLM,K,A,0"}),
       L({"HKLM,\"K,A\",,0"})},
      // files: the name before "=", without a directory
      {"file in a subfolder", false, ListKind::Files, L({"a.dll", "b.dll"}), L({"sub\\A.DLL"}), L({"b.dll"})},
      {"file with a target", false, ListKind::Files, L({"a.dll=x", "c.dll"}), L({"A.dll"}), L({"c.dll"})},
      {"double-byte name ending in 5C", true, ListKind::Files, L({"x\x95\x5C.dll"}), L({".dll"}),
       L({"x\x95\x5C.dll"})},
      // other lists: case only
      {"service in other case", false, ListKind::Services, L({"Svc", "Other"}), L({"SVC"}), L({"Other"})},
      {"directory spelling is not folded", false, ListKind::Monitors, L({"Mon\\"}), L({"Mon"}), L({"Mon\\"})},
      {"order of the rest stays", false, ListKind::Hooks, L({"z,F", "k,F", "a,F"}), L({"k,f"}), L({"z,F", "a,F"})},
      {"empty keep list", false, ListKind::Files, L({"a.dll"}), L({}), L({"a.dll"})},
  };
  for (const SubtractCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be in place before Subtract strips directories. In the 0x95 0x5C row, a split at the
    // 0x5C byte would leave ".dll", which equals the keep entry, and the file would wrongly drop
    // out of the list.
    test::ScopedLeadByteTest lead(c.cp932 ? &test::Cp932LeadByte : nullptr);
    Profile remove;
    remove.List(c.list) = c.from;
    Profile keep;
    keep.List(c.list) = c.keep;
    remove.Subtract(keep);
    EXPECT_EQ(remove.List(c.list), c.expected);
  }
}

TEST(ProfileSubtract, StoredTextStaysAsWritten) {
  Profile remove;
  remove.List(ListKind::RegistryKeys) = L({"HKLM,\"SOFTWARE\\X\\\",\"\",1", "HKLM,SOFTWARE\\Y,,1"});
  Profile keep;
  keep.List(ListKind::RegistryKeys) = L({"HKLM,SOFTWARE\\X,,1"});
  // The first entry goes although its key has quotes and a trailing backslash that the keep entry
  // lacks. Normalising serves the comparison alone: the survivor is not rewritten with quotes or
  // in another letter case.
  remove.Subtract(keep);
  EXPECT_EQ(remove.List(ListKind::RegistryKeys), L({"HKLM,SOFTWARE\\Y,,1"}));
}

struct RegistryCase {
  const char* name;
  const char* entry;
  RegistryKeyEntry expected;
};

// Commas split an entry into root, key, value name and flag, but not inside quotes, and the quotes
// are dropped from the parts. The flag takes the rest of the text, so "1,more" still means with
// subkeys, while a missing flag means without. Missing parts come back empty, as for "HKU" alone.
TEST(EntryKey, RegistryEntriesSplitOutsideQuotes) {
  const RegistryCase cases[] = {
      {"all four parts", "HKLM,\"SOFTWARE\\X\",\"Val\",1", {"HKLM", "SOFTWARE\\X", "Val", true}},
      {"flag is the rest", "HKLM,K,V,1,more", {"HKLM", "K", "V", true}},
      {"no flag", "HKCR,K,V", {"HKCR", "K", "V", false}},
      {"root alone", "HKU", {"HKU", "", "", false}},
      {"comma in quotes stays in the key", "HKLM,\"Soft,Ware\",,0", {"HKLM", "Soft,Ware", "", false}},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RegistryKeyEntry parsed = ParseRegistryKeyEntry(c.entry);
    EXPECT_EQ(parsed.root, c.expected.root);
    EXPECT_EQ(parsed.key, c.expected.key);
    EXPECT_EQ(parsed.valueName, c.expected.valueName);
    EXPECT_EQ(parsed.withSubkeys, c.expected.withSubkeys);
  }
}

TEST(ProfileUnion, AppendsSortsAndDropsEqualEntriesKeepingNameAndFlags) {
  Profile target;
  target.name = "Target";
  target.isCatchAll = 1;
  target.List(ListKind::Files) = L({"b.dll", "a.dll"});
  Profile other;
  other.name = "Other";
  other.isIgnore = 1;
  other.List(ListKind::Files) = L({"B.DLL", "c.dll"});
  other.List(ListKind::Monitors) = L({"Mon"});
  // The target has "b.dll" and the other "B.DLL", which are equal apart from case; one stays, in
  // the target's spelling. A list that was empty in the target, such as Monitors, receives the
  // other's entries.
  target.Union(other);
  EXPECT_EQ(target.name, "Target");
  EXPECT_EQ(target.isCatchAll, 1);
  EXPECT_EQ(target.isIgnore, 0);
  EXPECT_EQ(target.List(ListKind::Files), L({"a.dll", "b.dll", "c.dll"}));
  EXPECT_EQ(target.List(ListKind::Monitors), L({"Mon"}));
}

// The HKCC call and the HKU call with an empty key add nothing, so four calls leave two entries.
// The root is written as passed, "hkcu" included, and an empty value name still gets its pair of
// quotes.
TEST(ProfileRegistryKeyEntry, QuotesKeyAndValueForTheFourRootsOnly) {
  Profile p;
  p.AddRegistryKeyEntry("HKLM", "SOFTWARE\\Maker", "", true);
  p.AddRegistryKeyEntry("hkcu", "Software\\X", "Value", false);
  p.AddRegistryKeyEntry("HKCC", "System", "", false);
  p.AddRegistryKeyEntry("HKU", "", "", false);
  EXPECT_EQ(p.List(ListKind::RegistryKeys),
            L({"HKLM,\"SOFTWARE\\Maker\",\"\",1", "hkcu,\"Software\\X\",\"Value\",0"}));
  // What it writes reads back as the same object.
  const RegistryKeyEntry back = ParseRegistryKeyEntry(p.List(ListKind::RegistryKeys)[0]);
  // The quotes added on writing must be gone after parsing; otherwise a stored entry would name a
  // different key from the one passed in.
  EXPECT_EQ(back.key, "SOFTWARE\\Maker");
  EXPECT_TRUE(back.withSubkeys);
}

}  // namespace
}  // namespace uninstall
