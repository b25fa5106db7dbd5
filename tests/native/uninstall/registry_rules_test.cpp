// Which registry keys and values a removal may delete, by what the key is and however it
// is spelt.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/registry_rules.h"

namespace uninstall {
namespace {

// The classes a machine uses: .txt names txtfile, .exe exefile, .canary5 CanaryClass5;
// Directory and exefile have shell verbs, and so has an application's key.
class FakeClassUse : public ClassUse {
 public:
  // The question is folded here but the sets are not, so their entries must already be in the
  // folded, upper-case form; an entry written as "txtfile" would not be found.
  bool NamedByFileType(const std::string& name) override { return named_.count(FoldCase(name)) != 0; }
  bool HasShellVerbs(const std::string& path) override { return verbs_.count(FoldCase(path)) != 0; }

 private:
  // TXTFILE stands in this set alone and DIRECTORY in verbs_ alone, so the fake gives the rules
  // just one reason to refuse each of them; EXEFILE is in both.
  std::set<std::string> named_{"TXTFILE", "EXEFILE", "CANARYCLASS5"};
  // The application's entry is its two-level path: the fake says yes for Applications\notepad.exe
  // and no for Applications\notepad.exe\shell\open, the deeper key that the table expects to be
  // refused.
  std::set<std::string> verbs_{"DIRECTORY", "EXEFILE", "APPLICATIONS\\NOTEPAD.EXE"};
};

// Braces around 8-4-4-4-12 hex digits, 38 characters in all. The GUID rows of the table and the
// IsBracedGuid checks share it.
constexpr const char* kGuid = "{0F731000-1111-2222-3333-444455556666}";

// A request and the decision expected for it. The decision's treeRefused has no column here,
// because the loop derives it from the other fields.
struct Case {
  const char* name;
  RegistryRoot root;
  std::string key;
  RegistryDeletion deletion;
  Refusal refusal;
  // False beside Refusal::kNone still permits the deletion, but of the key or value without its
  // subkeys.
  bool wholeTree;
};

constexpr auto HKLM = RegistryRoot::kLocalMachine;
constexpr auto HKCR = RegistryRoot::kClassesRoot;
constexpr auto HKCU = RegistryRoot::kCurrentUser;
constexpr auto HKU = RegistryRoot::kUsers;
// A request may ask for more than it gets: kTree on SOFTWARE\Microsoft\Windows is granted for the
// key alone. No kKey or kValue row expects a whole tree.
constexpr auto kTree = RegistryDeletion::kKeyTree;
constexpr auto kKey = RegistryDeletion::kKey;
constexpr auto kValue = RegistryDeletion::kValue;

// The guard used to count levels by backslashes and to know one class, CLSID: a second
// level (SOFTWARE\Microsoft, a user's Software under HKU), a doubled backslash, and every
// other class (txtfile, .txt, Interface) went with their whole trees.
TEST(RegistryRules, HostileKeysAreRefusedWhateverTheirSpelling) {
  // Levels are those of the key meant, not of the text. SOFTWARE\Wow6432Node\Microsoft has three
  // names and is guarded as a second level, since Wow6432Node does not count. Under HKU the user's
  // SID does not count either, so SID\Software\CanaryUser is guarded too, while
  // SOFTWARE\Other\Deep is a true third level and may go.
  const Case cases[] = {
      // the maker's own key: a whole tree below it, the key itself only when empty
      {"maker's subkey", HKLM, "SOFTWARE\\NORVEL TASCOMI\\OEM0F", kTree, Refusal::kNone, true},
      {"maker's subkey, user", HKCU, "Software\\norvel tascomi\\Printer 1", kTree, Refusal::kNone, true},
      {"maker's subkey in the 32-bit view", HKLM, "SOFTWARE\\Wow6432Node\\NORVEL TASCOMI\\X", kTree, Refusal::kNone,
       true},
      {"maker's key itself", HKLM, "SOFTWARE\\NORVEL TASCOMI", kKey, Refusal::kNone, false},
      {"maker's key as a tree: the key alone", HKLM, "SOFTWARE\\NORVEL TASCOMI", kTree, Refusal::kNone, false},
      // a root's first two levels, in any spelling
      {"root", HKLM, "", kKey, Refusal::kGuardedKey, false},
      {"first level", HKLM, "SOFTWARE", kTree, Refusal::kGuardedKey, false},
      {"second level", HKLM, "SOFTWARE\\Microsoft", kTree, Refusal::kGuardedKey, false},
      {"second level, values too", HKLM, "SOFTWARE\\Microsoft", kValue, Refusal::kGuardedKey, false},
      {"another vendor", HKLM, "SOFTWARE\\Canary", kTree, Refusal::kGuardedKey, false},
      {"trailing backslash", HKLM, "SOFTWARE\\Canary\\", kTree, Refusal::kGuardedKey, false},
      {"doubled backslash", HKLM, "SOFTWARE\\\\Canary", kTree, Refusal::kGuardedKey, false},
      {"leading backslash", HKLM, "\\SOFTWARE\\Canary", kTree, Refusal::kGuardedKey, false},
      {"32-bit view of the second level", HKLM, "SOFTWARE\\Wow6432Node\\Microsoft", kTree, Refusal::kGuardedKey,
       false},
      {"a user's hive", HKU, "S-1-5-21-0-0-0-1000", kTree, Refusal::kGuardedKey, false},
      {"a user's Software", HKU, "S-1-5-21-0-0-0-1000\\Software", kTree, Refusal::kGuardedKey, false},
      {"a user's vendor key", HKU, "S-1-5-21-0-0-0-1000\\Software\\CanaryUser", kTree, Refusal::kGuardedKey, false},
      {"the same through HKCU", HKCU, "Software\\CanaryUser\\", kTree, Refusal::kGuardedKey, false},
      {"all of HKU", HKU, "", kKey, Refusal::kGuardedKey, false},
      // deeper keys of others: the key alone, never their subkeys
      {"third level as a tree", HKLM, "SOFTWARE\\Microsoft\\Windows", kTree, Refusal::kNone, false},
      {"another program's deep key", HKLM, "SOFTWARE\\Other\\Deep", kKey, Refusal::kNone, false},
      {"service key", HKLM, "SYSTEM\\CurrentControlSet\\Services\\MakerSvc", kTree, Refusal::kNone, false},
      // HKEY_CLASSES_ROOT: GUID registrations
      {"class by GUID", HKCR, std::string("CLSID\\") + kGuid, kTree, Refusal::kNone, true},
      {"below a class by GUID", HKCR, std::string("CLSID\\") + kGuid + "\\InprocServer32", kTree, Refusal::kNone,
       true},
      {"application by GUID", HKCR, std::string("AppID\\") + kGuid, kTree, Refusal::kNone, true},
      {"type library by GUID", HKCR, std::string("TypeLib\\") + kGuid, kValue, Refusal::kNone, false},
      {"class by GUID through HKLM", HKLM, std::string("SOFTWARE\\Classes\\CLSID\\") + kGuid, kTree, Refusal::kNone,
       true},
      {"the class list", HKCR, "CLSID", kTree, Refusal::kGuardedKey, false},
      {"the interface list", HKCR, "Interface", kKey, Refusal::kGuardedKey, false},
      {"a partial GUID", HKCR, "CLSID\\{0F731000", kTree, Refusal::kGuardedKey, false},
      {"a GUID without braces", HKCR, "CLSID\\0F731000-1111-2222-3333-444455556666", kTree, Refusal::kGuardedKey,
       false},
      {"the class list, 32-bit view", HKCR, "Wow6432Node\\CLSID", kTree, Refusal::kGuardedKey, false},
      {"the root", HKCR, "", kKey, Refusal::kGuardedKey, false},
      {"the 32-bit view itself", HKCR, "Wow6432Node", kKey, Refusal::kGuardedKey, false},
      // HKEY_CLASSES_ROOT: name-keyed classes
      {"file type", HKCR, ".txt", kTree, Refusal::kClassInUse, false},
      {"file type, value", HKCR, ".txt", kValue, Refusal::kClassInUse, false},
      {"every file", HKCR, "*", kKey, Refusal::kClassInUse, false},
      {"class of a file type", HKCR, "txtfile", kTree, Refusal::kClassInUse, false},
      {"class of a file type, any case", HKCR, "EXEFILE", kKey, Refusal::kClassInUse, false},
      {"another program's class", HKCR, "CanaryClass5\\DefaultIcon", kKey, Refusal::kClassInUse, false},
      {"the same through HKLM", HKLM, "SOFTWARE\\Classes\\CanaryClass5", kTree, Refusal::kClassInUse, false},
      {"the same through a user's classes", HKU, "S-1-5-21-0-0-0-1000_Classes\\CanaryClass5", kKey,
       Refusal::kClassInUse, false},
      {"the same through HKCU", HKCU, "Software\\Classes\\.canary5", kKey, Refusal::kClassInUse, false},
      {"shell class", HKCR, "Directory", kKey, Refusal::kClassInUse, false},
      {"below a key with shell verbs", HKCR, "Applications\\notepad.exe\\shell\\open", kKey, Refusal::kClassInUse,
       false},
      {"a class no one uses: the key alone", HKCR, "NTCanary7310", kTree, Refusal::kNone, false},
      {"a class no one uses, value", HKCR, "NTCanary7310", kValue, Refusal::kNone, false},
  };
  // One fake serves all rows: its answers come from fixed sets, so no row can influence a later
  // one.
  FakeClassUse classes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegistryDecision decision = CheckRegistryDeletion(c.root, c.key, c.deletion, classes);
    EXPECT_EQ(decision.refusal, c.refusal) << RefusalName(decision.refusal);
    EXPECT_EQ(decision.wholeTree, c.wholeTree);
    // treeRefused marks a request that was cut down, not one that was turned away. A kTree request
    // for SOFTWARE\Microsoft\Windows gives true (allowed, key alone); SOFTWARE\Microsoft gives
    // false because nothing is allowed, and the maker's OEM0F subkey gives false because the tree
    // is granted.
    EXPECT_EQ(decision.treeRefused, c.refusal == Refusal::kNone && c.deletion == kTree && !c.wholeTree);
  }
}

// HKCR is the common form for classes: the machine's SOFTWARE\Classes, the user's Software\Classes
// and the _Classes hive all lead to it. Empty names and Wow6432Node drop out, wherever the latter
// stands, and letters are folded.
TEST(RegistryRules, EverySpellingOfOneKeyReadsAsOne) {
  const struct {
    RegistryRoot root;
    const char* key;
  } spellings[] = {
      {HKCR, "CanaryClass5\\DefaultIcon"},
      {HKCR, "\\CanaryClass5\\\\DefaultIcon\\"},
      {HKCR, "Wow6432Node\\canaryclass5\\DefaultIcon"},
      {HKLM, "SOFTWARE\\Classes\\CanaryClass5\\DefaultIcon"},
      {HKLM, "software\\wow6432node\\classes\\CanaryClass5\\DefaultIcon"},
      {HKCU, "Software\\Classes\\CanaryClass5\\DefaultIcon"},
      {HKU, "S-1-5-21-0-0-0-1000_Classes\\CanaryClass5\\DefaultIcon"},
      {HKU, "S-1-5-21-0-0-0-1000\\Software\\Classes\\CanaryClass5\\DefaultIcon"},
  };
  for (const auto& s : spellings) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(CanonicalKeyText(s.root, s.key), "HKCR\\CANARYCLASS5\\DEFAULTICON");
  }
  // NormalKeyPath only tidies the separators; letter case stays, unlike in the canonical text.
  EXPECT_EQ(NormalKeyPath("\\SOFTWARE\\\\Other\\Sub\\"), "SOFTWARE\\Other\\Sub");
  // Outside Classes, a user's hive under HKU reads as HKCU and its SID disappears.
  EXPECT_EQ(CanonicalKeyText(HKU, "S-1-5-21-0-0-0-1000\\Software\\X"), "HKCU\\SOFTWARE\\X");
}

TEST(RegistryRules, ADoubleByteKeyNameEndingInABackslashByteIsOneName) {
  // This must be a named object that outlives the calls below: they have to see 0x95 as a lead
  // byte, or the 0x5C after it counts as a separator.
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  // "SOFTWARE\V<0x95 0x5C>X" has two names, not three.
  FakeClassUse classes;
  // The refusal proves the count: split at the 0x5C, the path would be a third level, which is
  // allowed for a kKey request, as SOFTWARE\Other\Deep shows.
  EXPECT_EQ(CheckRegistryDeletion(HKLM, "SOFTWARE\\V\x95\\X", kKey, classes).refusal, Refusal::kGuardedKey);
  // The last byte is the second half of a character, so it is not trimmed as a trailing backslash
  // would be.
  EXPECT_EQ(NormalKeyPath("SOFTWARE\\V\x95\\"), "SOFTWARE\\V\x95\\");
}

// Roots are accepted by their short names in either letter case; an unsupported root or a long
// name yields an empty result instead of a default root.
TEST(RegistryRules, RootsAndGuids) {
  EXPECT_EQ(ParseRegistryRoot("hkcr"), HKCR);
  EXPECT_EQ(ParseRegistryRoot("HKU"), HKU);
  EXPECT_FALSE(ParseRegistryRoot("HKCC").has_value());
  EXPECT_FALSE(ParseRegistryRoot("HKEY_LOCAL_MACHINE").has_value());
  EXPECT_TRUE(IsBracedGuid(kGuid));
  EXPECT_TRUE(IsBracedGuid("{abcdefab-cdef-abcd-efab-cdefabcdefab}"));
  // The last group has 11 digits, one too few.
  EXPECT_FALSE(IsBracedGuid("{0F731000-1111-2222-3333-44445555666}"));
  // The length is right here, but G is not a hex digit.
  EXPECT_FALSE(IsBracedGuid("{0F731000-1111-2222-3333-44445555666G}"));
  // Length and digits are right; the plus sign stands where the first hyphen belongs.
  EXPECT_FALSE(IsBracedGuid("{0F731000+1111-2222-3333-444455556666}"));
}

}  // namespace
}  // namespace uninstall
