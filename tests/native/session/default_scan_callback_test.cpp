// The scan callback, code by code, against an engine whose event callback is the
// test's: the file scanner's stand-in for most cases, the simulated network device for
// a whole open-scan-close.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/session/default_scan_callback.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/twain/facade.h"
#include "tests/native/device/scanner_rig.h"
#include "tests/native/session/session_test_support.h"

namespace tanzelot::test {
namespace {

// Sends scan codes to DefaultScanCallback through the engine's CallScan and checks the returned
// status, the events raised and what reached the scanner. The engine gets two callbacks: the one
// under test, and TestEvents, which answers from the TestFacade fields a test fills in beforehand.
// A full transfer runs open, start thread, start page, read lines, end page, stop thread, close;
// some tests skip or repeat a step to see it refused. Probes() holds state shared with the
// scripted scanners, so their results can be read after they are deleted.
constexpr int32_t kWidth = 12;
constexpr int32_t kLines = 4;
// Three bytes to a pixel, so a line of 12 pixels takes 36 bytes.
constexpr size_t kLineBytes = kWidth * 3;
// Buffers are filled with this byte before a call, so that bytes the callback left alone stand out
// from those it wrote.
constexpr uint8_t kPoison = 0xA5;

// One answer of event 10.
struct Connection {
  // When false, the record's output stays as the callback prepared it, while askAgain and result
  // still take effect.
  bool write;          // writes the two ints
  int32_t deviceType;
  bool askAgain;       // the connection was taken without the dialog
  int result;
};

// The user-interface side of the engine, as the test scripts it.
struct TestFacade : DeVuvezDS {
  std::vector<int> events;
  std::vector<Connection> connections;  // a call beyond the list writes nothing
  size_t connectionCalls = 0;
  ScanParameters page = ColourPage(kWidth, kLines);
  // A nonzero value is returned before the output is looked at, so page is then not copied.
  int pageResult = 0;
  int progressStartResult = 0;
};

int TestEvents(void* userData, int code, CallbackRecord* record) {
  // The void pointer goes back to the base type first and is then downcast; casting it straight to
  // TestFacade would be right only if the base sits at the same address.
  auto* t = static_cast<TestFacade*>(static_cast<DeVuvezDS*>(userData));
  t->events.push_back(code);
  switch (code) {
    case event::kConnection: {
      // A call past the end of the list is answered with 0 and is not counted, so connectionCalls
      // never exceeds the length of the list.
      if (t->connectionCalls >= t->connections.size()) return 0;
      const Connection& c = t->connections[t->connectionCalls++];
      // The output must be exactly two 32-bit ints, 8 bytes; with another size nothing is written,
      // but the scripted result is still returned.
      if (c.write && record->output != nullptr && record->outputSize == 8) {
        const int32_t out[2] = {c.deviceType, 7140};
        std::memcpy(record->output, out, sizeof(out));
      }
      // The flag is set during the event, so the code that raised it finds it set as soon as the
      // call returns.
      if (c.askAgain) t->engine()->askAgain = true;
      return c.result;
    }
    case event::kScanParameters:
      if (t->pageResult != 0) return t->pageResult;
      if (record->output == nullptr || record->outputSize != static_cast<int>(sizeof(ScanParameters))) return 2;
      std::memcpy(record->output, &t->page, sizeof(ScanParameters));
      return 0;
    case event::kPageStarts:
      return t->progressStartResult;
    case event::kPageEnds:
      return 0;
    default:
      return 3;
  }
}

class ScanCallback : public testing::Test {
 protected:
  // The probe scanners are installed and the message pump is cleared before the engine exists, so
  // that no open can run without them.
  void SetUp() override {
    InstallProbeFileScanners(kWidth, kLines);
    SetHostMessagePump(nullptr);
    EngineSetup setup;
    setup.eventCallback = &TestEvents;
    setup.scanCallback = &DefaultScanCallback;
    ASSERT_EQ(facade.CreateEngine(setup), 0);
    engine = facade.engine();
  }
  // The session is closed first, while its engine and scanner still exist. The network scanner
  // instances are deleted before the site is taken away, since they were made on it.
  void TearDown() override {
    Scan(scan::kCloseScanner);
    facade.DeleteEngine();
    RemoveProbeFileScanners();
    DeleteInstances();
    SetScannerSite(nullptr);
  }

  // Without a record of its own, a call passes a zeroed one, so the callback sees a null output
  // and size 0 rather than a null record.
  int Scan(int code, CallbackRecord* record = nullptr) {
    CallbackRecord local{};
    return engine->CallScan(code, record != nullptr ? record : &local);
  }
  // Replaces the connection script with one good answer and rewinds its counter, so it can be
  // called whatever script was there before.
  int Open(int32_t deviceType = 1) {
    facade.connections = {{true, deviceType, false, 0}};
    facade.connectionCalls = 0;
    return Scan(scan::kOpenScanner);
  }
  // Sizes and poisons the buffer before the call, so the vector holds 36 bytes even when the read
  // is refused.
  int ReadLine(std::vector<uint8_t>* line) {
    line->assign(kLineBytes, kPoison);
    CallbackRecord record{};
    record.output = line->data();
    record.outputSize = static_cast<int>(line->size());
    return Scan(scan::kReadLine, &record);
  }
  int EndPage(uint16_t returnCode) {
    CallbackRecord record{};
    record.returnCode = returnCode;
    return Scan(scan::kEndPage, &record);
  }

  TestFacade facade;
  // Borrowed from the facade, which creates it in SetUp and deletes it in TearDown.
  DeVuvez* engine = nullptr;
};

// Codes 116 and 117 are accepted with 0 and the other four are refused with 3; none of the six
// raises an event.
TEST_F(ScanCallback, CodesWithoutWork) {
  struct Case {
    int code;
    int expected;
  } const kCases[] = {{116, 0}, {117, 0}, {99, 3}, {104, 3}, {118, 3}, {0, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Scan(c.code), c.expected);
  }
  EXPECT_TRUE(facade.events.empty());
  EXPECT_EQ(DefaultScanCallback(nullptr, scan::kOpenScanner, nullptr), 3);  // no engine
}

// Opening and closing --------------------------------------------------------------------

TEST_F(ScanCallback, OpensOnTheFileScannerAndClosesAgain) {
  ASSERT_EQ(Open(1), 0);
  EXPECT_EQ(facade.events, std::vector<int>{event::kConnection});
  ScanSession* session = engine->session;
  ASSERT_NE(session, nullptr);
  ASSERT_NE(Probes().last, nullptr);
  // The session must use the very scanner the probes recorded as made, not a second one.
  EXPECT_EQ(session->scanner, Probes().last);
  EXPECT_EQ(session->deviceId, 1);
  EXPECT_EQ(Probes().last->strings, std::vector<std::string>{"3,0,C:\\wq_filescan.tif"});
  // The built-in defaults, then the scanner's own for the full area.
  EXPECT_EQ(Probes().last->defaultModes, std::vector<int>{0});
  EXPECT_EQ(session->current.outDpi, 300);
  EXPECT_EQ(session->current.areaRight, 210.0);
  EXPECT_EQ(session->current.threshold, 0x8000);

  // The refusal comes before a scanner is made: the count of made scanners stays at 1 and the
  // session pointer does not change.
  EXPECT_EQ(Scan(scan::kOpenScanner), 3);  // the open session is not replaced
  EXPECT_EQ(engine->session, session);
  EXPECT_EQ(Probes().made, 1);

  // The scanner's failure to close is reported, yet the session and the scanner are gone all the
  // same. Closing again therefore finds nothing open and answers 0.
  Probes().last->closeResult = 4;
  EXPECT_EQ(Scan(scan::kCloseScanner), 4);
  EXPECT_EQ(engine->session, nullptr);
  EXPECT_EQ(Probes().alive, 0);
  EXPECT_EQ(Scan(scan::kCloseScanner), 0);
}

// One attempt to open: the connection answers, the two statuses the probe scanner is told to give,
// and the outcome. The last field counts the answers taken from the list.
struct OpenCase {
  const char* name;
  std::vector<Connection> connections;
  bool askAgainBefore;
  int probeOpen;
  int probeSetString;
  int expected;
  size_t connectionCalls;
};

// googletest finds this overload through the type's namespace and prints the name; otherwise a
// failure would show the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

// Trace of asked_again_and_opening: the first answer names device 2 but sets askAgain, so it is
// dropped; the second names device 1 and opens, after two calls. In asked_once_more_at_most the
// third answer would open, but the attempt ends with 2 after the second.
const OpenCase kOpenCases[] = {
    {"opens", {{true, 1, false, 0}}, false, 0, 0, 0, 1},
    // The registry refuses scanner id 0.
    {"nothing_written", {{false, 0, false, 0}}, false, 0, 0, 2, 1},
    {"connection_cancelled", {{true, 1, false, 11}}, false, 0, 0, 11, 1},
    {"stale_ask_again_is_cleared", {{false, 0, false, 0}}, true, 0, 0, 2, 1},
    {"asked_again_and_failing", {{false, 0, true, 0}, {false, 0, false, 0}}, false, 0, 0, 2, 2},
    {"asked_again_and_opening", {{true, 2, true, 0}, {true, 1, false, 0}}, false, 0, 0, 0, 2},
    {"asked_once_more_at_most", {{false, 0, true, 0}, {false, 0, true, 0}, {true, 1, false, 0}}, false, 0, 0, 2, 2},
    {"scanner_does_not_open", {{true, 1, false, 0}}, false, 20, 0, 20, 1},
    {"source_path_refused", {{true, 1, false, 0}}, false, 0, 5, 5, 1},
};

class OpenAttempts : public ScanCallback, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenAttempts, OpenOrLeaveNothing) {
  const OpenCase& c = GetParam();
  facade.connections = c.connections;
  engine->askAgain = c.askAgainBefore;
  // Set before the open, because the scanner they apply to is made during it.
  Probes().openResult = c.probeOpen;
  Probes().setStringResult = c.probeSetString;
  EXPECT_EQ(Scan(scan::kOpenScanner), c.expected);
  EXPECT_EQ(facade.connectionCalls, c.connectionCalls);
  // A session exists exactly when the open returned 0. The probe count matters for statuses 20 and
  // 5, where a scanner had already been made and has to be deleted again.
  EXPECT_EQ(engine->session != nullptr, c.expected == 0);
  EXPECT_EQ(Probes().alive, c.expected == 0 ? 1 : 0);
}

// The row names become part of the test names, so they have to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Open, OpenAttempts, testing::ValuesIn(kOpenCases),
                         [](const testing::TestParamInfo<OpenCase>& row) { return row.param.name; });

// Image information ------------------------------------------------------------------------

TEST_F(ScanCallback, ImageInformationOnlyIntoSixInts) {
  // Six 32-bit ints are 24 bytes. The size must match exactly: room for five ints (20) or seven
  // (28) is refused just like a missing buffer.
  struct Case {
    int size;
    bool output;
    int expected;
  } const kCases[] = {{24, true, 0}, {20, true, 2}, {28, true, 2}, {0, true, 2}, {24, false, 2}};
  // Two ints longer than the answer, so that a write past the sixth lands in the array and can be
  // seen.
  int32_t info[8];
  CallbackRecord record{};
  record.output = info;
  record.outputSize = 24;
  // The record itself is valid here, so the 3 comes from the missing session.
  EXPECT_EQ(Scan(scan::kImageInfo, &record), 3);  // no session yet

  ASSERT_EQ(Open(), 0);
  facade.page.outWidth = 2480;
  facade.page.outHeight = 3508;
  facade.page.outBits = 8;
  facade.page.outDpi = 300;
  facade.page.orientation = 5;
  facade.page.scanFormat = 8;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.output ? "" : " without output"));
    std::memset(info, kPoison, sizeof(info));
    facade.events.clear();
    record = CallbackRecord{};
    record.output = c.output ? info : nullptr;
    record.outputSize = c.size;
    EXPECT_EQ(Scan(scan::kImageInfo, &record), c.expected);
    EXPECT_EQ(record.output, c.output ? static_cast<void*>(info) : nullptr);  // the caller's record is kept
    if (c.expected == 0) {
      EXPECT_EQ(facade.events, std::vector<int>{event::kScanParameters});
      // The answer combines fields of the page: 2480 and 3508 are its output width and height, 300
      // its resolution and 5 its orientation.
      const int32_t expected[6] = {8, 2480, 3508, 8, 300, 5};
      EXPECT_EQ(std::memcmp(info, expected, sizeof(expected)), 0);
      EXPECT_EQ(info[6], static_cast<int32_t>(0xA5A5A5A5));
    } else {
      // An unsuitable record is turned down before the page's parameters are asked for, so no
      // event is raised and the buffer keeps its poison.
      EXPECT_TRUE(facade.events.empty());
      EXPECT_EQ(info[0], static_cast<int32_t>(0xA5A5A5A5));
    }
  }
  // A failure of the parameters event is passed on as it is, and nothing is written to the buffer.
  facade.pageResult = 14;
  std::memset(info, kPoison, sizeof(info));
  record = CallbackRecord{};
  record.output = info;
  record.outputSize = 24;
  EXPECT_EQ(Scan(scan::kImageInfo, &record), 14);
  EXPECT_EQ(info[0], static_cast<int32_t>(0xA5A5A5A5));
}

// Transfers -----------------------------------------------------------------------------------

struct EndingCase {
  const char* name;
  uint16_t returnCode;  // how the transfer ended
  int32_t linesRead;
  // What kEndPage returns; stopResult is the later answer of kStopThread, and deviceEnd is the
  // status the scanner's end of page received.
  int endResult;
  int stopResult;
  bool aborted;
  int deviceEnd;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// A failed transfer answers 255 to the host, but the scanner is told 11, the same as for a cancel,
// and stopping the thread also reports 11.
const EndingCase kEndings[] = {
    {"done", twain::TWRC_XFERDONE, kLines, 0, 0, false, 0},
    {"cancelled", twain::TWRC_CANCEL, 1, 11, 11, true, 11},
    {"failed", twain::TWRC_FAILURE, 1, 255, 11, true, 11},
};

class TransferEndings : public ScanCallback, public testing::WithParamInterface<EndingCase> {};

TEST_P(TransferEndings, ThePageEndsAsTheTransferDid) {
  const EndingCase& c = GetParam();
  ASSERT_EQ(Open(), 0);
  facade.page.orientation = 2;
  facade.page.outDpi = 150;
  facade.events.clear();

  ASSERT_EQ(Scan(scan::kStartThread), 0);
  // The parameters come before the progress display, so a page without parameters never shows any
  // progress.
  EXPECT_EQ(facade.events, (std::vector<int>{event::kScanParameters, event::kPageStarts}));
  EXPECT_TRUE(engine->scanThread.started());
  // The transfer's parameters are those of this page.
  EXPECT_EQ(std::memcmp(&engine->transferParameters, &facade.page, sizeof(ScanParameters)), 0);

  ASSERT_EQ(Scan(scan::kStartPage), 0);
  // Starting the page asks for the parameters again instead of relying on those fetched for the
  // thread.
  EXPECT_EQ(facade.events.back(), event::kScanParameters);
  std::vector<uint8_t> line;
  for (int32_t y = 0; y < c.linesRead; ++y) {
    ASSERT_EQ(ReadLine(&line), 0);
    EXPECT_EQ(line, ScriptedLine(kWidth, y, 1)) << y;
  }
  EXPECT_EQ(EndPage(c.returnCode), c.endResult);
  EXPECT_EQ(engine->scanThread.aborted(), c.aborted);
  EXPECT_EQ(Scan(scan::kStopThread), c.stopResult);
  EXPECT_EQ(facade.events.back(), event::kPageEnds);
  EXPECT_FALSE(engine->scanThread.started());
  ASSERT_NE(Probes().last, nullptr);
  // One entry means the scanner's page was ended once, although both kEndPage and kStopThread have
  // run.
  EXPECT_EQ(Probes().last->endPageStatuses, std::vector<int>{c.deviceEnd});
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransferEndings, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<EndingCase>& row) { return row.param.name; });

TEST_F(ScanCallback, TransfersThatCannotStart) {
  std::vector<uint8_t> line;
  // No session.
  EXPECT_EQ(Scan(scan::kStartThread), 3);
  EXPECT_EQ(Scan(scan::kStartPage), 3);
  EXPECT_EQ(ReadLine(&line), 3);
  EXPECT_TRUE(facade.events.empty());

  // The page's parameters cannot be had: no thread, no progress.
  ASSERT_EQ(Open(), 0);
  facade.events.clear();
  facade.pageResult = 14;
  EXPECT_EQ(Scan(scan::kStartThread), 14);
  EXPECT_EQ(facade.events, std::vector<int>{event::kScanParameters});
  EXPECT_FALSE(engine->scanThread.started());
  // The page start also asks for the parameters first, so it reports their failure even though no
  // thread is running.
  EXPECT_EQ(Scan(scan::kStartPage), 14);

  // A thread left over from the transfer before.
  facade.pageResult = 0;
  ASSERT_EQ(Scan(scan::kStartThread), 0);
  // The refused start also stops the leftover thread, so that a later start finds a clean state.
  EXPECT_EQ(Scan(scan::kStartThread), 3);
  EXPECT_FALSE(engine->scanThread.started());

  // A line needs somewhere to go.
  CallbackRecord record{};
  // First a null output, then a real pointer with size 0: both give 2. The earlier refused
  // ReadLine calls already gave the vector its 36 bytes, so its pointer is not null.
  EXPECT_EQ(Scan(scan::kReadLine, &record), 2);
  record.output = line.data();
  EXPECT_EQ(Scan(scan::kReadLine, &record), 2);
}

TEST_F(ScanCallback, ClosingStopsATransferStillRunning) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Scan(scan::kStartThread), 0);
  ASSERT_EQ(Scan(scan::kStartPage), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(ReadLine(&line), 0);
  EXPECT_EQ(Scan(scan::kCloseScanner), 0);
  EXPECT_FALSE(engine->scanThread.started());
  EXPECT_EQ(engine->session, nullptr);
  // One of four lines was read, so closing ends the page with the cancel status 11. The scanner is
  // deleted by then, hence the copies kept by the probes.
  EXPECT_EQ(Probes().deletedEndPages, std::vector<int>{11});
  EXPECT_EQ(Probes().deletedEndSessions, 1);
}

TEST_F(ScanCallback, KeepAliveReachesTheScannerBetweenPages) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Scan(scan::kStartThread), 0);
  ASSERT_EQ(Scan(scan::kStartPage), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(ReadLine(&line), 0);
  ScriptedScanner* scanner = Probes().last;
  ASSERT_NE(scanner, nullptr);
  // The request is accepted at once even though it cannot be served until the page has ended.
  EXPECT_EQ(Scan(scan::kKeepAlive), 0);
  EXPECT_EQ(scanner->keepAliveQueries.load(), 0);  // the page still runs
  EXPECT_EQ(EndPage(twain::TWRC_XFERDONE), 0);
  // The scan thread does the query in its own time, so the test polls the atomic counter instead
  // of checking it once.
  EXPECT_TRUE(Eventually([&] { return scanner->keepAliveQueries.load() == 1; }));
  EXPECT_EQ(Scan(scan::kStopThread), 0);
}

// The simulated network device, from the scanner objects to their deletion ---------------

// The site and the device outlive the scanner instances, which the fixture deletes.
class SimulatedDevice : public ScanCallback {
 protected:
  devtest::SimSite site;
  devicesim::DeviceSimulator device{devtest::Options(241)};
};

TEST_F(SimulatedDevice, ScansAPageFromTheNetworkDevice) {
  EXPECT_EQ(Scan(scan::kCreate), 2);  // no site yet

  site.devices[devtest::kDeviceAddress] = &device;
  site.networkValues["IPAddress"] = devtest::kDeviceAddress;
  DeviceTimings fast;
  // The pauses are set to zero so that the test does not sit through them.
  fast.machineErrorPauseMs = 0;
  fast.deviceFailurePauseMs = 0;
  SetDeviceTimingsForTests(fast);
  SetScannerSite(&site);

  ASSERT_EQ(Scan(scan::kCreate), 0);
  WqScanner_BaseScanner* const instance = InstanceOf(241);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(Open(241), 0);
  ASSERT_NE(engine->session, nullptr);
  EXPECT_EQ(engine->session->scanner, instance);
  EXPECT_EQ(engine->session->deviceId, 241);

  // Taken as millimetres, 20 by 10 at 150 dpi gives 20 / 25.4 * 150 = 118 pixels by 59 lines, the
  // output size set below.
  ScanParameters page = devtest::PageParams(24, 150, 20.0, 10.0);
  page.outWidth = 118;
  page.outHeight = 59;
  facade.page = page;
  ASSERT_EQ(Scan(scan::kStartThread), 0);
  ASSERT_EQ(Scan(scan::kStartPage), 0);
  std::vector<uint8_t> row(118 * 3, kPoison);
  CallbackRecord record{};
  record.output = row.data();
  record.outputSize = static_cast<int>(row.size());
  // Reads all 59 lines into the same buffer; their statuses are checked, not their pixels.
  for (int y = 0; y < page.outHeight; ++y) ASSERT_EQ(Scan(scan::kReadLine, &record), 0) << y;
  EXPECT_EQ(EndPage(twain::TWRC_XFERDONE), 0);
  EXPECT_EQ(Scan(scan::kStopThread), 0);

  EXPECT_EQ(Scan(scan::kCloseScanner), 0);
  EXPECT_EQ(InstanceOf(241), instance);  // kept for the next session
  EXPECT_EQ(site.channelsOpen, 0);
  EXPECT_EQ(device.Violations(), std::vector<std::string>());
  EXPECT_EQ(site.violations, std::vector<std::string>());
  // Closing ends the session but keeps the instance; it is kDestroy that deletes it.
  EXPECT_EQ(Scan(scan::kDestroy), 0);
  EXPECT_EQ(InstanceOf(241), nullptr);
}

}  // namespace
}  // namespace tanzelot::test
