// String resources that stand for an INI value.
#include <gtest/gtest.h>

#include "uninstall/app/string_redirect.h"
#include "uninstall_test_support.h"

namespace uninstall {
namespace {

TEST(StringRedirect, SplitsFileSectionAndKey) {
  struct Case {
    const char* text;
    bool redirect;
    const char* file;
    const char* section;
    const char* key;
  } const cases[] = {
      {"@somefile.ini@sectionname@keyname", true, "somefile.ini", "sectionname", "keyname"},
      {"@C:\\x\\a.ini@s@k@more", true, "C:\\x\\a.ini", "s", "k@more"},
      {"@a.ini@s", false, "", "", ""},
      {"@a.ini@@k", false, "", "", ""},
      {"@", false, "", "", ""},
      {"plain text", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto redirect = ParseStringRedirect(c.text);
    ASSERT_EQ(redirect.has_value(), c.redirect);
    if (!redirect) continue;
    EXPECT_EQ(redirect->file, c.file);
    EXPECT_EQ(redirect->section, c.section);
    EXPECT_EQ(redirect->key, c.key);
  }
}

TEST(StringRedirect, BackslashNBecomesANewlineButNotInsideADoubleByteCharacter) {
  EXPECT_EQ(UnescapeNewlines("a\\nb\\\\x\\"), "a\nb\\\\x\\");
  test::ScopedLeadByteTest cp932(test::Cp932LeadByte);
  // 0x95 0x5C is one character of code page 932; the "n" after it is a letter.
  EXPECT_EQ(UnescapeNewlines("\x95\x5Cn"), "\x95\x5Cn");
}

}  // namespace
}  // namespace uninstall
