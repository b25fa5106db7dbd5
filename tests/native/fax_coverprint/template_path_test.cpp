// Where the library and the program look for the template.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fax/coverprint/template_path.h"

namespace fax {
namespace {

// Only an extension in the last path component is replaced, so the dot in "a.b" is left alone and
// a name without an extension gets one. The rest keeps its case. The longest path has 3 + 252 + 4
// = 259 characters.
TEST(TemplatePath, ProgramUsesItsOwnNameWithIni) {
  struct Row {
    const char* name;
    std::u16string module;
    std::optional<std::u16string> expected;
  } const rows[] = {
      {"installed_name", u"C:\\Drv\\ABCCP.EXE", u"C:\\Drv\\ABCCP.INI"},
      {"lower_case", u"c:\\drv\\abccp.exe", u"c:\\drv\\abccp.INI"},
      {"dot_in_folder_only", u"C:\\a.b\\ABCCP", u"C:\\a.b\\ABCCP.INI"},
      {"no_folder", u"ABCCP.EXE", u"ABCCP.INI"},
      // 259 characters fit; one more would be cut into another file's name
      {"longest", u"C:\\" + std::u16string(252, u'x') + u".EXE", u"C:\\" + std::u16string(252, u'x') + u".INI"},
      {"too_long", u"C:\\" + std::u16string(253, u'x') + u".EXE", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ProgramTemplatePath(r.module), r.expected);
  }
}

// The folder must bring its own backslash, as none is added.
TEST(TemplatePath, LibraryUsesTheDriverFolderAndPrefix) {
  EXPECT_EQ(LibraryTemplatePath(u"C:\\Drv\\", u"ABC"), std::optional<std::u16string>(u"C:\\Drv\\ABCCP.INI"));
  // "ABCCP.INI" adds 9 characters: 250 + 9 = 259 still fits, while 251 + 9 = 260 gives no path
  // instead of a shortened one.
  EXPECT_EQ(LibraryTemplatePath(std::u16string(250, u'x'), u"ABC"),
            std::optional<std::u16string>(std::u16string(250, u'x') + u"ABCCP.INI"));
  EXPECT_EQ(LibraryTemplatePath(std::u16string(251, u'x'), u"ABC"), std::nullopt);
}

}  // namespace
}  // namespace fax
