// The real Spooler service stopped and started through the service control manager,
// with the waits bounded. Changes the prefix's service state: runs alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/wine/uninstall/uninstall_wine_support.h"
#include "uninstall/platform/spooler_service_win.h"

namespace uninstall {
namespace {

using test::SpoolerState;

// Leaves the service as the test found it.
class SpoolerServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { initial_ = SpoolerState(); }
  void TearDown() override {
    if (initial_ == SERVICE_STOPPED) StopSpooler();
    if (initial_ == SERVICE_RUNNING) StartSpooler();
  }
  DWORD initial_ = 0;
};

TEST_F(SpoolerServiceTest, StopAndStartEndInTheirStates) {
  ASSERT_TRUE(StartSpooler());
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
  // Started while running.
  EXPECT_TRUE(StartSpooler());
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));

  const DWORD before = GetTickCount();
  ASSERT_TRUE(StopSpooler());
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_STOPPED));
  // Stopped while stopped (1062).
  EXPECT_TRUE(StopSpooler());
  // A restart right after the stop.
  ASSERT_TRUE(StartSpooler());
  EXPECT_EQ(SpoolerState(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_LT(GetTickCount() - before, 60000u);
}

TEST(SpoolerWindow, NoWindowOfTheClassGivesZero) { EXPECT_EQ(CloseSpoolerWindow(), 0); }

// Whether this prefix can start the Spooler at all, asked with the bare calls. Only a
// prefix without the service, or with it disabled, cannot run these tests: that is
// reported as skipped. Any other refusal is a fault of the prefix or of the test session
// (1053 or 1055 came from a session that had booted two service managers) and fails.
DWORD BareSpoolerStartError() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE spooler = manager ? OpenServiceA(manager, "Spooler", SERVICE_ALL_ACCESS) : nullptr;
  DWORD error = spooler ? ERROR_SUCCESS : GetLastError();
  if (spooler && !StartServiceA(spooler, 0, nullptr)) error = GetLastError();
  if (error == ERROR_SERVICE_ALREADY_RUNNING) error = ERROR_SUCCESS;
  if (spooler) CloseServiceHandle(spooler);
  if (manager) CloseServiceHandle(manager);
  return error;
}

}  // namespace
}  // namespace uninstall

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const DWORD initial = uninstall::SpoolerState();
  const DWORD error = uninstall::BareSpoolerStartError();
  if (error == ERROR_SERVICE_DOES_NOT_EXIST || error == ERROR_SERVICE_DISABLED) {
    std::printf("SKIPPED: this prefix cannot run the Spooler service (error %lu)\n", error);
    return 77;
  }
  if (error != ERROR_SUCCESS) {
    std::printf("FAILED: the Spooler service does not start (error %lu)\n", error);
    return 1;
  }
  if (initial == SERVICE_STOPPED) uninstall::StopSpooler();
  return RUN_ALL_TESTS();
}
