// Platform family and version code from the version record.
#include <gtest/gtest.h>

#include "uninstall/os/os_info.h"

namespace uninstall {
namespace {

// Builds an OsInfo from a platform id with major and minor version, and checks the family, the
// version code and the three predicates that must agree with the family.
struct OsCase {
  OsVersionRecord record;
  int family;
  int code;
};

TEST(OsInfo, FamilyAndVersionCodeFollowTheVersionRecord) {
  // Codes do not rise with the version: on platform 2, 5.2 gives 6 but 5.1 gives 8. An unlisted
  // version such as 5.3 keeps family 3 with code 0, while platform 3 loses both.
  const OsCase cases[] = {
      {{0, 3, 10}, 1, 1},  {{1, 4, 0}, 2, 2},   {{1, 4, 10}, 2, 3}, {{1, 4, 90}, 2, 7}, {{1, 4, 3}, 2, 0},
      {{2, 3, 51}, 3, 4},  {{2, 4, 0}, 3, 5},   {{2, 5, 0}, 3, 6},  {{2, 5, 2}, 3, 6},  {{2, 5, 1}, 3, 8},
      {{2, 6, 0}, 3, 8},   {{2, 6, 3}, 3, 8},   {{2, 10, 0}, 3, 0}, {{2, 7, 0}, 3, 0},  {{2, 5, 3}, 3, 0},
      {{2, 2, 0}, 3, 0},   {{3, 6, 1}, 0, 0},
  };
  for (const OsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.platformId << " " << c.record.majorVersion << "."
                                    << c.record.minorVersion);
    const OsInfo os(c.record);
    EXPECT_EQ(os.Family(), c.family);
    EXPECT_EQ(os.VersionCode(), c.code);
    EXPECT_EQ(os.IsWin32s(), c.family == 1);
    EXPECT_EQ(os.IsWin9x(), c.family == 2);
    EXPECT_EQ(os.IsNT(), c.family == 3);
  }
  const OsInfo failed;
  EXPECT_EQ(failed.Family(), 0);
  EXPECT_EQ(failed.VersionCode(), 0);
}

}  // namespace
}  // namespace uninstall
