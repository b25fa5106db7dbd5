// A UniqueID or product code names the key to delete below a root only when it is one
// key name: an empty one made the walk start at HKEY_CLASSES_ROOT itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/key_name.h"

namespace uninstall {
namespace {

TEST(KeyName, OnlyOneNonEmptyKeyNameIsUsed) {
  struct Case {
    const char* name;
    std::string text;
    bool usable;
  } const cases[] = {
      {"guid", "{6A1C2F4E-7310-4F0F-9A0B-0C0D0E0F1011}", true},
      {"plain name", "Tascomi.Printer.1", true},
      {"empty", "", false},
      {"reaches a subkey", "CLSID\\{6A1C2F4E}", false},
      {"backslash alone", "\\", false},
      {"trailing backslash", "Tascomi\\", false},
      {"NUL first: the root itself", std::string("\0abc", 4), false},
      {"NUL inside", std::string("abc\0\\x", 6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOneKeyName(c.text), c.usable);
  }
}

TEST(KeyName, ADoubleByteCharacterEndingInABackslashByteIsPartOfTheName) {
  test::ScopedLeadByteTest lead(&test::Cp932LeadByte);
  EXPECT_TRUE(IsOneKeyName("\x95\x5C"));
  EXPECT_FALSE(IsOneKeyName("\x95\x5C\\x"));
}

}  // namespace
}  // namespace uninstall
