// The prefix both PC-FAX deliverables take from their own file names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fax/recipients/file_prefix.h"

namespace fax {
namespace {

enum class Rule { kLibrary, kProgram };

struct Case {
  const char* name;
  Rule rule;
  std::u16string path;
  std::optional<std::u16string> prefix;
};

const Case kCases[] = {
    // both rules agree on the installed names
    {"library_upper", Rule::kLibrary, u"C:\\Drv\\ABCREC.DLL", u"ABC"},
    {"library_lower", Rule::kLibrary, u"c:\\drv\\abcrec.dll", u"ABC"},
    {"program_upper", Rule::kProgram, u"C:\\Drv\\ABCCP.EXE", u"ABC"},
    {"program_lower", Rule::kProgram, u"c:\\drv\\abccp.exe", u"ABC"},
    // only a trailing REC is removed, so RECXREC and its program RECXCP share one key
    {"library_rec_inside", Rule::kLibrary, u"C:\\RECXREC.DLL", u"RECX"},
    {"program_of_rec_inside", Rule::kProgram, u"C:\\RECXCP.EXE", u"RECX"},
    {"library_without_rec", Rule::kLibrary, u"C:\\FAXIP.DLL", u"FAXIP"},
    {"folder_dot_is_not_the_extension", Rule::kLibrary, u"C:\\a.rec\\XYZREC", u"XYZ"},
    // one-character names
    {"library_one_char", Rule::kLibrary, u"C:\\X.DLL", u"X"},
    {"program_one_char", Rule::kProgram, u"C:\\X.EXE", std::nullopt},
    {"program_two_chars", Rule::kProgram, u"C:\\CP.EXE", u""},
    // a base name must fit its 32-character field with the NUL, never be cut
    {"library_31_chars", Rule::kLibrary, u"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ12REC.DLL", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ12"},
    {"library_32_chars", Rule::kLibrary, u"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ123REC.DLL", std::nullopt},
    {"program_31_chars", Rule::kProgram, u"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ123CP.EXE", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ123"},
    {"program_32_chars", Rule::kProgram, u"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ1234CP.EXE", std::nullopt},
};

class FilePrefixTest : public testing::TestWithParam<Case> {};

TEST_P(FilePrefixTest, PrefixOfPath) {
  const Case& c = GetParam();
  const std::optional<std::u16string> prefix = c.rule == Rule::kLibrary ? LibraryPrefix(c.path) : ProgramPrefix(c.path);
  EXPECT_EQ(prefix, c.prefix);
}

INSTANTIATE_TEST_SUITE_P(Names, FilePrefixTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fax
