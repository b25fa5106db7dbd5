/*
 * Checks how GetOsVersionCode turns a Windows version record into a code, both on the running
 * system and with a replaced query. Tests that need a fixed answer install a lambda through
 * OsVersionQueryGuard and call the function while the guard is alive. The last test leaves the
 * query alone: it starts renamed copies of this program, each with its own Wine setting, and reads
 * the result from the copy's exit code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_modes.h"
#include "scanner/tanzelot/engine/winshared/os_version.h"
#include "scanner/tanzelot/engine/winshared/os_version_code.h"
#include "scanner/tanzelot/engine/winshared/winshared_test_seams.h"
#include "test_support.h"

namespace tanz {
namespace {

// Puts the real version query back even when a test fails halfway.
class OsVersionQueryGuard {
 public:
  // The destructor installs nullptr, not the query that was there before, so guards must not be
  // nested: the end of an inner one would also end the outer replacement.
  explicit OsVersionQueryGuard(OsVersionQuery query) { SetOsVersionQuery(query); }
  ~OsVersionQueryGuard() { SetOsVersionQuery(nullptr); }
};

TEST(GetOsVersionCode, ReadsTheRunningWindows) {
  if (!test::RunningUnderWine()) GTEST_SKIP() << "expects Wine's default Windows version";
  // A fresh Wine 8 prefix reports Windows 7 (6.1).
  EXPECT_EQ(GetOsVersionCode(), kOsVista);
}

TEST(GetOsVersionCode, IsUnreadWhenTheQueryFails) {
  OsVersionQueryGuard guard([](OSVERSIONINFOEXA*) { return false; });
  EXPECT_EQ(GetOsVersionCode(), kOsVersionUnread);
}

TEST(GetOsVersionCode, HandsTheQueryAnExtendedRecord) {
  static DWORD size_seen = 0;
  // Set on each run, because the static keeps its value when tests are repeated in one process. If
  // the lambda is not called, this value stays and the check fails.
  size_seen = 0xDEADBEEF;
  OsVersionQueryGuard guard([](OSVERSIONINFOEXA* info) {
    size_seen = info->dwOSVersionInfoSize;
    return false;
  });
  GetOsVersionCode();
  EXPECT_EQ(size_seen, sizeof(OSVERSIONINFOEXA));
}

TEST(GetOsVersionCode, TellsServerFromWorkstationOn52) {
  struct Case {
    BYTE product_type;
    int expected;
  } const kCases[] = {
      {VER_NT_WORKSTATION, kOsWindowsXp},
      {VER_NT_SERVER, kOsServer2003},
      {VER_NT_DOMAIN_CONTROLLER, kOsServer2003},
  };
  // The lambda captures nothing, so the loop hands it the product type through this static. One
  // guard serves all cases, which means the function has to run the query again on each call.
  static BYTE product_type = 0;
  OsVersionQueryGuard guard([](OSVERSIONINFOEXA* info) {
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 2;
    info->wProductType = product_type;
    return true;
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.product_type));
    product_type = c.product_type;
    EXPECT_EQ(GetOsVersionCode(), c.expected);
  }
}

TEST(GetOsVersionCode, UsesTheSystemAgainOnceTheQueryIsRestored) {
  if (!test::RunningUnderWine()) GTEST_SKIP() << "expects Wine's default Windows version";
  { OsVersionQueryGuard guard([](OSVERSIONINFOEXA*) { return false; }); }
  // The guard's block has ended. A result remembered from the failed query would show up here.
  EXPECT_EQ(GetOsVersionCode(), kOsVista);
}

// Each case runs a copy of this program under a name of its own, for which Wine's
// per-program setting chooses the Windows version the copy sees.
TEST(GetOsVersionCode, FollowsWinesPerProgramWindowsVersion) {
  if (!test::RunningUnderWine()) GTEST_SKIP() << "Wine's per-program settings only";
  struct Case {
    const char* wine_version;
    int expected;
  } const kCases[] = {
      {"win2k", kOsWindows2000},     // 5.0
      {"winxp", kOsWindowsXp},       // 5.1
      {"winxp64", kOsWindowsXp},     // 5.2 workstation
      {"win2003", kOsServer2003},    // 5.2 server
      {"vista", kOsVista},           // 6.0
      {"win7", kOsVista},            // 6.1
      {"win10", kOsVista},           // a program without a manifest is told 6.2
      {"nt40", kOsNotSupported},     // 4.0
  };
  test::ScopedTempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string original = test::OwnProgramPath();
  ASSERT_FALSE(original.empty());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wine_version);
    // The name is also the registry key of the setting, so the process id keeps two simultaneous
    // runs from deleting each other's key: winxp in process 1234 gives wsver_winxp_1234.exe.
    const std::string name = "wsver_" + std::string(c.wine_version) + "_" +
                             std::to_string(GetCurrentProcessId()) + ".exe";
    const std::string copy = folder.Join(name);
    ASSERT_TRUE(CopyFileA(original.c_str(), copy.c_str(), TRUE));
    // Must be written before the copy starts, and lives until the end of the loop body, after the
    // copy has exited.
    test::ScopedWineAppDefault setting(name, "", "Version", c.wine_version);
    ASSERT_TRUE(setting.ok());
    auto child = test::ChildProcess::Start(copy, {test::kPrintOsVersionCode});
    ASSERT_TRUE(child.has_value());
    const auto code = child->WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the copy did not end in time";
    std::printf("Wine Version \"%s\" -> GetOsVersionCode %lu\n", c.wine_version, *code);
    EXPECT_EQ(*code, static_cast<DWORD>(c.expected));
  }
}

}  // namespace
}  // namespace tanz
