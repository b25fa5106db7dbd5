// The keep-alive's status query against a device that does not answer: it waits without
// the dispatcher lock, so the host's triplets go on; one that needs the scanner waits at
// most the bound and then cuts the query off, and the device answers it on a new
// connection; the close cuts it off at once. And a query that runs out of memory ends
// only the keep-alive's work.
#include "tests/native/engine/open_engine_fixture.h"

#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"
#include "tests/native/device/scanner_rig.h"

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

// The engine over the real device back end and a simulated network device, whose
// channel ends the connection when a query is cut off, as the network transport does;
// the device does not answer the keep-alive's first status query. A sheet waits in the
// feeder, so a pending-transfers count of 0xFFFF shows the device itself answered.
class SilentNetworkDevice : public OpenEngine {
 protected:
  SilentNetworkDevice() : device(devtest::Options(241, 1)), custom(&site) {
    site.devices[devtest::kDeviceAddress] = &device;
    site.networkValues["IPAddress"] = devtest::kDeviceAddress;
    site.silenceWaits = true;
    session.scanner = &custom;
  }
  // The keep-alive thread uses the scanner: it ends before the scanner goes.
  ~SilentNetworkDevice() override { engine.CloseSource(); }

  void OpenAndWaitForTheQuery() {
    tanzelot::ScannerDeviceEntry entry{};
    entry.type = 241;
    ASSERT_EQ(custom.OpenScanner(&entry), 0);
    devicesim::FaultRule silent;
    silent.command = devicesim::Command::kStatus;
    silent.fault = devicesim::Fault::kSilence;
    silent.occurrence = StatusQueries() + 1;
    ASSERT_TRUE(device.Script(silent));
    ASSERT_EQ(Open(), TWRC_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return StatusQueries() >= silent.occurrence; }));
  }
  int StatusQueries() const { return Count(devicesim::Command::kStatus); }
  int Count(devicesim::Command command) const {
    int n = 0;
    for (const devicesim::TraceEntry& e : device.Trace()) n += e.command == command;
    return n;
  }

  devtest::SimSite site;
  devicesim::DeviceSimulator device;
  tanzelot::WqScanner_Custom custom;
};

// After a cut-off the next command works on the same device: the host's feeder question
// is answered by the device on a new connection, and the keep-alive goes on querying.
TEST_F(SilentNetworkDevice, QueriesGoOnAfterACutOff) {
  OpenAndWaitForTheQuery();
  uint16_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(PendingGet(&count), TWRC_SUCCESS);
  EXPECT_LT(MsSince(start), kBoundMs + kSlackMs);
  EXPECT_EQ(count, 0xFFFF) << "the device answered the feeder question: paper waits";
  EXPECT_EQ(Count(devicesim::Command::kHello), 2) << "one new connection";
  const int before = StatusQueries();
  EXPECT_TRUE(Eventually([&] { return StatusQueries() >= before + 2; }));
  EXPECT_EQ(Count(devicesim::Command::kHello), 2) << "the keep-alive kept the new connection";
  EXPECT_EQ(device.Violations(), std::vector<std::string>());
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
