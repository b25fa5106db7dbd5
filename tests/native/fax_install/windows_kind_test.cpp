/*
 * Feeds ClassifyWindows rows of version facts and checks which of the three kinds comes out. A
 * failed query gives kOld even with facts that otherwise give k64Bit.
 */
#include "fax/install/core/windows_kind.h"

#include <gtest/gtest.h>

namespace faxinstall {
namespace {

TEST(WindowsKind, VersionAndNativeArchitectureRows) {
  // The rows expecting k64Bit have 2 as their second fact and 9 as their last. The "other 95
  // family" and "Win32s" rows have the 9 without the 2 and stay k32Bit.
  const struct {
    const char* name;
    WindowsFacts facts;
    WindowsKind expected;
  } rows[] = {
      {"query failed", {false, 2, 10, 0, 9}, WindowsKind::kOld},
      {"Windows 95", {true, 1, 4, 0, 0}, WindowsKind::kOld},
      {"Windows 98", {true, 1, 4, 10, 0}, WindowsKind::kOld},
      {"Windows Me", {true, 1, 4, 90, 0}, WindowsKind::kOld},
      {"other 95 family", {true, 1, 4, 20, 9}, WindowsKind::k32Bit},
      {"Windows 2000 x86", {true, 2, 5, 0, 0}, WindowsKind::k32Bit},
      {"XP x64", {true, 2, 5, 2, 9}, WindowsKind::k64Bit},
      {"Windows 10 x64", {true, 2, 10, 0, 9}, WindowsKind::k64Bit},
      {"Itanium", {true, 2, 5, 2, 6}, WindowsKind::k32Bit},
      {"ARM64", {true, 2, 10, 0, 12}, WindowsKind::k32Bit},
      {"Win32s", {true, 0, 3, 10, 9}, WindowsKind::k32Bit},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClassifyWindows(row.facts), row.expected);
  }
}

}  // namespace
}  // namespace faxinstall
