// The keep-alive's status query against a device that does not answer: it waits without
// the dispatcher lock, so the host's triplets go on; one that needs the scanner waits at
// most the bound and then cuts the query off; the close cuts it off at once. And a query
// that runs out of memory ends only the keep-alive's work.
#include "tests/native/engine/open_engine_fixture.h"

#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

namespace {

using namespace enginetest;
using tanzelot::ScannerAccess;

// Generous slack above the bound for a loaded machine; a query that is not cut off
// waits for the hang limit, far above it.
constexpr double kBoundMs = ScannerAccess::kCutOffAfter.count();
constexpr double kSlackMs = 750;

class SilentDevice : public OpenEngine {
 protected:
  SilentDevice() { scanner.silent = true; }

  // Opens and waits until the keep-alive's query waits on the device.
  void OpenAndWaitForTheQuery() {
    ASSERT_EQ(Open(), TWRC_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return scanner.keepAliveQueries() >= 1; }));
  }
};

TEST_F(SilentDevice, MessagesFromTheHostsLoopAnswerWhileTheQueryWaits) {
  OpenAndWaitForTheQuery();
  double longest = 0;
  for (int i = 0; i < 50; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProcessEvent(), TWRC_NOTDSEVENT);
    longest = std::max(longest, MsSince(start));
  }
  // A message that took the scanner would have cut the query off (counted below); the
  // time only shows that none waited for the silent device's hang limit.
  EXPECT_LT(longest, kBoundMs + kSlackMs) << "MSG_PROCESSEVENT waited for the device";
  EXPECT_EQ(scanner.aborts(), 0) << "a triplet without the scanner leaves the query alone";
}

TEST_F(SilentDevice, ATripletThatNeedsTheScannerCutsTheQueryOffAfterTheBound) {
  OpenAndWaitForTheQuery();
  const auto start = std::chrono::steady_clock::now();
  uint16_t count = 0;
  EXPECT_EQ(PendingGet(&count), TWRC_SUCCESS);
  EXPECT_LT(MsSince(start), kBoundMs + kSlackMs);
  EXPECT_EQ(count, 1) << "the feeder questions ran after the cut-off, on a usable scanner";
  EXPECT_EQ(scanner.aborts(), 1);
  EXPECT_EQ(scanner.clears(), 1) << "the cut-off ends with the keep-alive's hold";
}

TEST_F(SilentDevice, TheCloseCutsTheQueryOffAtOnce) {
  OpenAndWaitForTheQuery();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_LT(MsSince(start), kBoundMs) << "the close waited before cutting the query off";
  EXPECT_EQ(scanner.aborts(), 1);
  EXPECT_FALSE(engine.keepAlive.running());
  EXPECT_EQ(engine.session, nullptr);
}

// After a cut-off the scanner serves the next keep-alive query as before.
TEST_F(SilentDevice, QueriesGoOnAfterACutOff) {
  OpenAndWaitForTheQuery();
  uint16_t count = 0;
  ASSERT_EQ(PendingGet(&count), TWRC_SUCCESS);
  scanner.silent = false;
  const int before = scanner.keepAliveQueries();
  EXPECT_TRUE(Eventually([&] { return scanner.keepAliveQueries() >= before + 2; }));
  EXPECT_EQ(scanner.aborts(), 1);
}

TEST_F(OpenEngine, AKeepAliveQueryThatRunsOutOfMemoryEndsOnlyTheKeepAlive) {
  scanner.throwOnKeepAlive = true;
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_TRUE(Eventually([&] { return engine.keepAlive.exitStatus() == tanzelot::status::kNoMemory; }));
  EXPECT_EQ(scanner.keepAliveQueries(), 1) << "the thread's work ended there";
  EXPECT_EQ(tanzelot::TheScannerAccess().holder(), tanzelot::ScannerHolder::kNone) << "its hold of the scanner was let go";
  uint16_t count = 0;
  EXPECT_EQ(PendingGet(&count), TWRC_SUCCESS);
  EXPECT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_FALSE(engine.keepAlive.running());
}

}  // namespace
