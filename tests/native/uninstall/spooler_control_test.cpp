// Stopping and starting the spooler waits until the service has really stopped, then
// really runs, within a bound; a start refused while it is still stopping is asked again.
#include <gtest/gtest.h>

#include "testbed/uninstall/fake_service_control.h"
#include "uninstall/platform/spooler_control.h"

namespace uninstall {
namespace {

using test::FakeServiceControl;

// Each row sets up the fake service and gives both the return value and the state the service must
// be left in, since a false result can mean either a stop still under way or one that never began.
struct StopCase {
  const char* name;
  std::uint32_t state;
  // The row with 1000000 outlasts the 60000 ms bound, so StopSpooler has to give up with the stop
  // still pending.
  int stopPendingPolls;
  std::uint32_t openError;
  bool result;
  std::uint32_t finalState;
};

TEST(StopSpooler, WaitsForStoppedWithinTheBound) {
  const StopCase cases[] = {
      {"stops at once", service::kRunning, 0, 0, true, service::kStopped},
      {"stop pending for 5 polls", service::kRunning, 5, 0, true, service::kStopped},
      {"already stopped (1062)", service::kStopped, 0, 0, true, service::kStopped},
      {"never stops within the bound", service::kRunning, 1000000, 0, false, service::kStopPending},
      {"manager refuses access", service::kRunning, 0, 5, false, service::kRunning},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServiceControl fake;
    fake.state = c.state;
    fake.stopPendingPolls = c.stopPendingPolls;
    fake.openError = c.openError;
    EXPECT_EQ(StopSpooler(fake, 60000), c.result);
    EXPECT_EQ(fake.state, c.finalState);
    // The total may pass the bound by up to 1000 ms, which leaves room for a last pause begun just
    // before it ran out.
    EXPECT_LE(fake.pausedMs, 60000u + 1000u);
  }
}

TEST(StopSpooler, PollsAtATenthOfTheServiceWaitHint) {
  FakeServiceControl fake;
  fake.stopPendingPolls = 3;
  fake.waitHintMs = 3000;
  ASSERT_TRUE(StopSpooler(fake));
  // Three pending answers take four queries, the fourth finding the service stopped. There are as
  // many pauses as queries, each 3000 / 10 = 300 ms, so 1200 ms in all.
  EXPECT_EQ(fake.calls, "OSQQQQ");
  EXPECT_EQ(fake.pausedMs, 4u * 300u);
}

struct StartCase {
  const char* name;
  std::uint32_t state;
  int stopPendingPolls;
  int startPendingPolls;
  std::uint32_t startRefusal;
  bool stopsOnItsOwn;
  bool result;
  std::uint32_t finalState;
  // Counts start requests, refused ones included. Two are expected only where the first met a stop
  // that then completed; a service that falls back to stopped while starting is not asked again.
  int starts;
};

TEST(StartSpooler, WaitsForRunningAndAsksAgainAfterAStopStillUnderWay) {
  const StartCase cases[] = {
      {"from stopped", service::kStopped, 0, 0, 0, false, true, service::kRunning, 1},
      {"start pending for 4 polls", service::kStopped, 0, 4, 0, false, true, service::kRunning, 1},
      {"already running (1056)", service::kRunning, 0, 0, 0, false, true, service::kRunning, 1},
      {"1056 while stopping", service::kStopPending, 3, 2, 0, false, true, service::kRunning, 2},
      {"start refused", service::kStopped, 0, 0, 1058, false, false, service::kStopped, 1},
      {"stops again while starting", service::kStopped, 0, 2, 0, true, false, service::kStopped, 1},
      {"never stops, never started", service::kStopPending, 1000000, 0, 0, false, false, service::kStopPending, 1},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServiceControl fake;
    fake.stopPendingPolls = c.stopPendingPolls;
    fake.startPendingPolls = c.startPendingPolls;
    if (c.state == service::kStopPending) {
      // stopPendingPolls is set before this call so that the stop begins with its count in place.
      // In the "1056 while stopping" row the first start is refused, the stop ends after 3 pending
      // polls, and the second start runs through 2 more.
      fake.BeginStopping();
    } else {
      fake.state = c.state;
    }
    fake.startRefusal = c.startRefusal;
    fake.stopsOnItsOwn = c.stopsOnItsOwn;
    EXPECT_EQ(StartSpooler(fake, 60000), c.result);
    EXPECT_EQ(fake.state, c.finalState);
    EXPECT_EQ(fake.starts, c.starts);
    EXPECT_LE(fake.pausedMs, 60000u + 1000u);
  }
}

}  // namespace
}  // namespace uninstall
