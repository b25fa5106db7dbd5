// The conversions to the ANSI code page under the code page this test program runs with:
// the session's (1252), or UTF-8 when the program's manifest asks for it. The system's
// conversion call is replaced by one that keeps Windows' argument rules, which Wine's
// does not.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/win/ansi_code_page.h"
#include "testbed/winetest/strict_wide_to_multibyte_win.h"

namespace {

// The program built with the UTF-8 manifest really runs under 65001, and the other
// under the session's 1252: otherwise the tables below would test one code page twice.
TEST(TestProgramCodePage, IsTheOneItWasBuiltFor) {
#ifdef TANZ_TEST_UTF8_CODE_PAGE
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
#else
  EXPECT_EQ(GetACP(), 1252u);
#endif
}

class AnsiCodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { tanz::SetWideToMultiByteCallForTests(testbed::StrictWideCharToMultiByte); }
  void TearDown() override { tanz::SetWideToMultiByteCallForTests(nullptr); }
};

struct Case {
  const char* name;
  std::u16string text;
  std::optional<std::string> utf8;     // exact form under UTF-8
  std::optional<std::string> western;  // exact form under 1252
};

const Case kCases[] = {
    {"empty", u"", std::string(), std::string()},
    {"ascii path", u"C:\\Temp\\FAXCP.WM", std::string("C:\\Temp\\FAXCP.WM"), std::string("C:\\Temp\\FAXCP.WM")},
    {"embedded NUL kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
    {"latin letter", u"M\u00fcller", std::string("M\xC3\xBCller"), std::string("M\xFCller")},
    {"cyrillic", u"\u041a\u0438", std::string("\xD0\x9A\xD0\xB8"), std::nullopt},
    {"no best fit", u"\u0100", std::string("\xC4\x80"), std::nullopt},  // not A with a bar taken for A
    {"surrogate pair", u"\U0001F4E0", std::string("\xF0\x9F\x93\xA0"), std::nullopt},
    {"lone surrogate", std::u16string(1, char16_t(0xD800)), std::nullopt, std::nullopt},
};

TEST_F(AnsiCodePageTest, ExactFormOrNothing) {
  const UINT codePage = GetACP();
  ASSERT_TRUE(codePage == CP_UTF8 || codePage == 1252) << "expectations for 1252 and UTF-8 only";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string>& expected = codePage == CP_UTF8 ? c.utf8 : c.western;
    EXPECT_EQ(tanz::Utf16ToAnsiExact(c.text), expected);
    if (expected) {
      EXPECT_EQ(tanz::Utf16ToAnsi(c.text), *expected);
    } else if (!c.text.empty()) {
      // What has no form becomes the default character: the text is not lost whole.
      const std::string shown = tanz::Utf16ToAnsi(c.text);
      EXPECT_FALSE(shown.empty());
      EXPECT_EQ(shown, codePage == CP_UTF8 ? std::string("\xEF\xBF\xBD") : std::string(shown.size(), '?'));
    }
  }
}

}  // namespace
