/*
 * Checks how a Windows version, given as major, minor and a workstation flag, becomes one of a few
 * small codes. The table runs through one parameterized test, and a separate test pins the numeric
 * values of the codes. An absent version has a code of its own, distinct from a version that was
 * read but is not supported.
 */
#include "scanner/tanzelot/engine/winshared/os_version_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tanz {
namespace {

struct Case {
  const char* name;
  std::optional<OsVersion> version;
  int expected;
};

// The workstation flag matters only for 5.2, which is XP when set and Server 2003 when not. Any
// minor of 6 gives the Vista code, while 5.3 and majors above 6 are not supported.
const Case kCases[] = {
    // the versions the data source runs on
    {"Windows2000", OsVersion{5, 0, true}, kOsWindows2000},
    {"Windows2000Server", OsVersion{5, 0, false}, kOsWindows2000},
    {"WindowsXp", OsVersion{5, 1, true}, kOsWindowsXp},
    {"WindowsXp64Workstation", OsVersion{5, 2, true}, kOsWindowsXp},
    {"Server2003", OsVersion{5, 2, false}, kOsServer2003},
    {"Vista", OsVersion{6, 0, true}, kOsVista},
    {"Server2008", OsVersion{6, 0, false}, kOsVista},
    {"Windows7", OsVersion{6, 1, true}, kOsVista},
    {"Windows8", OsVersion{6, 2, true}, kOsVista},
    {"SixAnyMinor", OsVersion{6, 99, false}, kOsVista},
    // not supported
    {"FiveThree", OsVersion{5, 3, true}, kOsNotSupported},
    {"FiveThreeServer", OsVersion{5, 3, false}, kOsNotSupported},
    {"Nt40", OsVersion{4, 0, true}, kOsNotSupported},
    {"Nt351", OsVersion{3, 51, true}, kOsNotSupported},
    {"Windows10", OsVersion{10, 0, true}, kOsNotSupported},
    {"MajorSeven", OsVersion{7, 0, true}, kOsNotSupported},
    {"MajorZero", OsVersion{0, 0, true}, kOsNotSupported},
    // the version could not be read
    {"Unread", std::nullopt, kOsVersionUnread},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const testing::TestParamInfo<Case>& param_info) {
  return param_info.param.name;
}

class OsVersionCodeTest : public testing::TestWithParam<Case> {};

TEST_P(OsVersionCodeTest, MapsVersionToCode) {
  EXPECT_EQ(OsVersionCodeFor(GetParam().version), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(OsVersions, OsVersionCodeTest, testing::ValuesIn(kCases),
                         CaseName);

// The table compares constants with constants, so renumbering them would pass there unnoticed; the
// literals here catch it.
TEST(OsVersionCodeValues, StayAsTheStartUpCheckReadsThem) {
  // The start-up check and the themed-drawing decision compare these numbers.
  EXPECT_EQ(kOsVersionUnread, 0);
  EXPECT_EQ(kOsWindows2000, 1);
  EXPECT_EQ(kOsWindowsXp, 2);
  EXPECT_EQ(kOsServer2003, 3);
  EXPECT_EQ(kOsVista, 4);
  EXPECT_EQ(kOsNotSupported, 5);
}

}  // namespace
}  // namespace tanz
