/*
 * Checks two pure functions on plain values, so no real comctl32.dll has to be loaded.
 * Comctl6DecisionFor turns the file versions of the copies found into 1 or 0: 1 needs at least one
 * copy, and each copy at major 6 or above, in whatever order they come. IsComctl32ModulePath tells
 * from a path alone whether a module is such a copy.
 */
#include "scanner/tanzelot/engine/winshared/comctl_version_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tanz {
namespace {

struct DecisionCase {
  const char* name;
  std::vector<FileVersion> copies;
  int expected;
};

// Only the major number decides: 5.65535 is still below 6, and one old copy beside a new one gives
// 0.
const DecisionCase kDecisionCases[] = {
    {"NoCopy", {}, 0},
    {"OnlySix", {{6, 0, 2600, 0}}, 1},
    {"TwoSix", {{6, 0, 0, 0}, {6, 10, 0, 0}}, 1},
    {"SixThenFive", {{6, 0, 0, 0}, {5, 82, 0, 0}}, 0},
    {"FiveThenSix", {{5, 82, 0, 0}, {6, 0, 0, 0}}, 0},
    {"OnlyFive", {{5, 81, 0, 0}}, 0},
    {"WineBuiltin", {{5, 81, 4704, 1100}}, 0},
    {"AboveSix", {{7, 0, 0, 0}}, 1},
    {"HighMinorOfFive", {{5, 65535, 65535, 65535}}, 0},
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds test names from this, so row names must be unique and purely alphanumeric.
std::string CaseName(const testing::TestParamInfo<DecisionCase>& param_info) {
  return param_info.param.name;
}

class Comctl6DecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(Comctl6DecisionTest, DecidesFromEveryCopy) {
  EXPECT_EQ(Comctl6DecisionFor(GetParam().copies), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ComctlCopies, Comctl6DecisionTest, testing::ValuesIn(kDecisionCases),
                         CaseName);

// Both slash kinds end a folder name. A trailing backslash leaves an empty base name, which does
// not match.
TEST(IsComctl32ModulePath, MatchesTheBaseNameOnlyInAnyCase) {
  struct Case {
    const char* path;
    bool expected;
  } const kCases[] = {
      // copies of the library
      {"C:\\Windows\\system32\\comctl32.dll", true},
      {"C:\\WINDOWS\\WinSxS\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0\\COMCTL32.DLL",
       true},
      {"comctl32.dll", true},
      {"Z:/tmp/fake/ComCtl32.Dll", true},
      // other modules
      {"C:\\Windows\\system32\\notcomctl32.dll", false},
      {"C:\\Windows\\system32\\comctl32.dll.mui", false},
      {"C:\\Windows\\system32\\comctl32.ocx", false},
      {"C:\\Windows\\system32\\comctl32", false},
      {"C:\\comctl32.dll\\user32.dll", false},
      {"C:\\Windows\\system32\\comctl32.dll\\", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsComctl32ModulePath(c.path), c.expected);
  }
}

}  // namespace
}  // namespace tanz
