// The scan thread and the hand-over of its lines to the host's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/session/scan_thread_control.h"
#include "tests/native/session/session_test_support.h"

namespace tanzelot::test {
namespace {

constexpr int32_t kWidth = 16;
constexpr int32_t kLines = 5;
constexpr size_t kLineBytes = kWidth * 3;
constexpr uint8_t kPoison = 0xA5;
constexpr size_t kGuard = 16;

// The host's message pump in these tests; what a call does is up to the test. It runs
// on the test's own thread, inside the waits of the block.
std::function<PumpResult()> g_pumpAction;
void* g_pumpOwner = nullptr;

PumpResult TestPump(void* owner) {
  g_pumpOwner = owner;
  return g_pumpAction ? g_pumpAction() : PumpResult::kNone;
}

bool AllPoison(const uint8_t* begin, const uint8_t* end) {
  return std::all_of(begin, end, [](uint8_t v) { return v == kPoison; });
}

class ScanThread : public testing::Test {
 protected:
  ScanThread() {
    session.scanner = &scanner;
    g_pumpAction = nullptr;
    g_pumpOwner = nullptr;
    SetHostMessagePump(&TestPump);
  }
  ~ScanThread() override {
    // The tests' pump actions refer to their locals, which are gone by now.
    g_pumpAction = nullptr;
    control.StopScanThread();
    SetHostMessagePump(nullptr);
  }

  int Start() { return control.StartScanThread(&owner, &session, ColourPage(kWidth, kLines)); }
  int Request() { return control.RequestScanPage(ColourPage(kWidth, kLines)); }

  // One line into a poisoned buffer of `bytes` with guards around it.
  int Line(std::vector<uint8_t>* out, size_t bytes = kLineBytes) {
    std::vector<uint8_t> buffer(bytes + 2 * kGuard, kPoison);
    const int result = control.WaitScanLine(buffer.data() + kGuard, bytes);
    EXPECT_TRUE(AllPoison(buffer.data(), buffer.data() + kGuard)) << "written before the line";
    EXPECT_TRUE(AllPoison(buffer.data() + kGuard + bytes, buffer.data() + buffer.size())) << "written past it";
    out->assign(buffer.begin() + kGuard, buffer.end() - kGuard);
    return result;
  }
  // Every line of the page, compared with what the scanner sent for that page.
  void ReadPage(int page, int32_t from = 0) {
    std::vector<uint8_t> line;
    for (int32_t y = from; y < kLines; ++y) {
      ASSERT_EQ(Line(&line), 0) << "line " << y;
      EXPECT_EQ(line, ScriptedLine(kWidth, y, page)) << "line " << y << " of page " << page;
    }
  }

  ScriptedScanner scanner{kWidth, kLines};
  ScanSession session;
  ScanThreadControl control;
  int owner = 0;
};

TEST_F(ScanThread, PagesArriveLineByLineAndAreNeverMixedUp) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(control.state(), thread_state::kRunning);
  EXPECT_TRUE(control.started());
  std::vector<uint8_t> line;
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    ASSERT_EQ(Request(), 0);
    EXPECT_EQ(control.state(), thread_state::kPageRequested);
    ReadPage(page);
    EXPECT_EQ(control.state(), thread_state::kWaitingForLine);
    // Past the last line: a failure, and nothing written.
    EXPECT_EQ(Line(&line), 3);
    EXPECT_TRUE(AllPoison(line.data(), line.data() + line.size()));
    EXPECT_EQ(control.EndScanPage(0), 0);
    EXPECT_EQ(control.state(), thread_state::kPageEnded);
  }
  EXPECT_EQ(control.StopScanThread(), 0);
  EXPECT_EQ(control.state(), thread_state::kIdle);
  EXPECT_FALSE(control.started());
  EXPECT_FALSE(control.aborted());
  EXPECT_EQ(scanner.startPages, 3);
  EXPECT_EQ(scanner.endPageStatuses, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(scanner.beginSessions, 1);
  EXPECT_EQ(scanner.endSessions, 1);
  EXPECT_EQ(session.stage, nullptr);
}

TEST_F(ScanThread, LinesAreCutToTheHostsBuffer) {
  const size_t kSizes[] = {kLineBytes - 5, kLineBytes, kLineBytes + 7};
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    SCOPED_TRACE(kSizes[i]);
    ASSERT_EQ(Line(&line, kSizes[i]), 0);
    const std::vector<uint8_t> sent = ScriptedLine(kWidth, static_cast<int32_t>(i), 1);
    const size_t copied = std::min(kSizes[i], kLineBytes);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(copied), line.begin()));
    EXPECT_TRUE(AllPoison(line.data() + copied, line.data() + line.size()));
  }
  EXPECT_EQ(control.WaitScanLine(nullptr, kLineBytes), 2);
  EXPECT_EQ(control.WaitScanLine(line.data(), 0), 2);
  EXPECT_EQ(control.EndScanPage(0), 0);
}

TEST_F(ScanThread, ACancelledPageEndsTheThreadUntilTheNextStart) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(Line(&line), 0);
  ASSERT_EQ(Line(&line), 0);
  EXPECT_EQ(control.EndScanPage(11), 11);
  EXPECT_TRUE(control.aborted());
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{11});

  // The thread has ended: no page can be had from it, and nothing waits for one.
  EXPECT_EQ(Request(), 11);
  EXPECT_EQ(Line(&line), 11);
  EXPECT_EQ(control.StopScanThread(), 11);
  EXPECT_TRUE(control.aborted());
  EXPECT_EQ(scanner.endSessions, 1);

  ASSERT_EQ(Start(), 0);
  EXPECT_FALSE(control.aborted());
  ASSERT_EQ(Request(), 0);
  ReadPage(2);
  EXPECT_EQ(control.EndScanPage(0), 0);
  EXPECT_EQ(control.StopScanThread(), 0);
}

// An exception in the thread's work ends the thread with its status (1: out of memory)
// instead of ending the host's process; the host hears of it through its next wait, the
// device's page is ended and the stage let go.
TEST_F(ScanThread, RunningOutOfMemoryEndsTheThreadWithStatusOne) {
  scanner.throwReadAt = 2;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(Line(&line), 0);
  ASSERT_EQ(Line(&line), 0);
  EXPECT_EQ(Line(&line), 1);
  EXPECT_TRUE(AllPoison(line.data(), line.data() + line.size()));
  EXPECT_EQ(control.EndScanPage(0), 1);
  EXPECT_EQ(control.StopScanThread(), 1);
  EXPECT_EQ(scanner.endPageStatuses.size(), 1u) << "the device's page is ended";
  EXPECT_EQ(scanner.endSessions, 1) << "the stage let the scanner go";

  scanner.throwReadAt = -1;
  ASSERT_EQ(Start(), 0) << "a later transfer runs again";
  ASSERT_EQ(Request(), 0);
  ReadPage(2);
  EXPECT_EQ(control.EndScanPage(0), 0);
}

TEST_F(ScanThread, AStageThatCannotOpenEndsTheStartAtOnce) {
  scanner.beginStatus = 9;
  EXPECT_EQ(Start(), 9);
  EXPECT_FALSE(control.started());
  EXPECT_EQ(control.state(), thread_state::kIdle);
  std::vector<uint8_t> line;
  EXPECT_EQ(Request(), 9);
  EXPECT_EQ(Line(&line), 9);
  EXPECT_TRUE(AllPoison(line.data(), line.data() + line.size()));
  EXPECT_EQ(control.EndScanPage(255), 255);
  EXPECT_EQ(control.StopScanThread(), 9);
  EXPECT_EQ(control.StopScanThread(), 9);
  EXPECT_EQ(scanner.startPages, 0);
}

TEST_F(ScanThread, AStopFromAMessageWhileTheStageOpensEndsTheThread) {
  scanner.beginGate.Arm();
  int calls = 0;
  int innerStop = -1;
  g_pumpAction = [&] {
    if (++calls == 1) {
      innerStop = control.StopScanThread();
      return PumpResult::kHandled;
    }
    if (scanner.beginGate.Reached()) scanner.beginGate.Release();
    return PumpResult::kNone;
  };
  EXPECT_EQ(Start(), 3);
  EXPECT_EQ(innerStop, 0);
  EXPECT_FALSE(control.started());
  EXPECT_EQ(control.state(), thread_state::kIdle);
  EXPECT_EQ(scanner.beginSessions, 1);
  EXPECT_EQ(scanner.endSessions, 1);  // the stage that did open was closed again
  g_pumpAction = nullptr;
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(control.StopScanThread(), 0);
}

TEST_F(ScanThread, StartingOverALeftoverThreadFails) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  EXPECT_EQ(control.EndScanPage(11), 11);  // the thread ends, but nobody stops it
  EXPECT_EQ(Start(), 3);
  EXPECT_FALSE(control.started());
  EXPECT_EQ(control.state(), thread_state::kIdle);
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(control.StopScanThread(), 0);
}

// Failures inside a page ------------------------------------------------------------

struct PageFailureCase {
  const char* name;
  int startStatus;    // the scanner's StartPage
  int failReadAt;     // line whose read fails
  int endPageResult;  // the scanner's EndPage answer (-1: the status given)
  int linesBefore;    // good lines before the failure shows
  int waitResult;     // the wait that shows it
  int endCode;        // what the host ends the page with
  int endResult;
  int stopResult;
  std::vector<int> deviceEnds;
};

void PrintTo(const PageFailureCase& c, std::ostream* os) { *os << c.name; }

const PageFailureCase kPageFailures[] = {
    {"page_start_fails", 7, -1, -1, 0, 7, 255, 255, 7, {}},
    {"first_line_fails", 0, 0, -1, 0, 12, 255, 255, 12, {12}},
    {"middle_line_fails", 0, 2, -1, 2, 12, 255, 255, 12, {12}},
    // The host had every line; the device's own end of page still fails.
    {"end_of_page_fails", 0, -1, 14, kLines, 14, 0, 14, 14, {0}},
};

class PageFailures : public ScanThread, public testing::WithParamInterface<PageFailureCase> {};

TEST_P(PageFailures, ReachTheHostAndEndThePageOnce) {
  const PageFailureCase& c = GetParam();
  scanner.startStatus = c.startStatus;
  scanner.failReadAt = c.failReadAt;
  scanner.endPageResult = c.endPageResult;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  for (int y = 0; y < c.linesBefore; ++y) {
    ASSERT_EQ(Line(&line), 0);
    EXPECT_EQ(line, ScriptedLine(kWidth, y, 1));
  }
  EXPECT_EQ(Line(&line), c.waitResult);
  EXPECT_TRUE(AllPoison(line.data(), line.data() + line.size()));
  EXPECT_EQ(control.EndScanPage(c.endCode), c.endResult);
  EXPECT_EQ(control.StopScanThread(), c.stopResult);
  EXPECT_EQ(scanner.endPageStatuses, c.deviceEnds);
  EXPECT_EQ(scanner.endSessions, 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFailures, testing::ValuesIn(kPageFailures),
                         [](const testing::TestParamInfo<PageFailureCase>& row) { return row.param.name; });

// Counting and keeping alive --------------------------------------------------------

TEST_F(ScanThread, EndedPagesCountTheRemainingTransfersDown) {
  struct Case {
    int start;
    std::vector<int> afterPages;  // after each of three ended pages
    int afterStop;                // after a fourth page is stopped midway
  } const kCases[] = {{3, {2, 1, 0}, 0}, {5, {4, 3, 2}, 1}, {-1, {-1, -1, -1}, -1}, {0, {0, 0, 0}, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    control.ResetForOpen();
    EXPECT_EQ(control.remainingPages(), -1);
    control.setRemainingPages(c.start);
    ASSERT_EQ(Start(), 0);
    for (int after : c.afterPages) {
      ASSERT_EQ(Request(), 0);
      std::vector<uint8_t> line;
      ASSERT_EQ(Line(&line), 0);
      EXPECT_EQ(control.EndScanPage(0), 0);
      EXPECT_EQ(control.remainingPages(), after);
    }
    ASSERT_EQ(Request(), 0);
    control.StopScanThread();
    EXPECT_EQ(control.remainingPages(), c.afterStop);
    EXPECT_TRUE(control.aborted());
    // Stopping again, or ending a page that is no longer there, counts nothing.
    control.StopScanThread();
    control.EndScanPage(0);
    EXPECT_EQ(control.remainingPages(), c.afterStop);
  }
}

TEST_F(ScanThread, KeepAliveIsServedOnlyBetweenPages) {
  ASSERT_EQ(Start(), 0);
  control.RequestKeepAlive();  // idle thread: served at once
  ASSERT_TRUE(Eventually([&] { return scanner.keepAliveQueries.load() == 1; }));

  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(Line(&line), 0);
  control.RequestKeepAlive();
  // Every line but the last: the thread is still inside the page.
  for (int32_t y = 1; y < kLines - 1; ++y) ASSERT_EQ(Line(&line), 0);
  EXPECT_EQ(scanner.keepAliveQueries.load(), 1);
  ASSERT_EQ(Line(&line), 0);
  EXPECT_EQ(control.EndScanPage(0), 0);
  ASSERT_TRUE(Eventually([&] { return scanner.keepAliveQueries.load() == 2; }));

  // A page after the keep-alive comes as usual.
  ASSERT_EQ(Request(), 0);
  ReadPage(2);
  EXPECT_EQ(control.EndScanPage(0), 0);
  EXPECT_EQ(scanner.keepAliveQueries.load(), 2);
}

// The hand-over under messages and late ends ------------------------------------------

TEST_F(ScanThread, TheEndOfPageWaitsForTheDeviceWhilePumping) {
  scanner.endPageGate.Arm();
  bool letGo = false;
  g_pumpAction = [&] {
    if (letGo && scanner.endPageGate.Reached()) scanner.endPageGate.Release();
    return PumpResult::kNone;
  };
  scanner.endPageResult = 14;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  ReadPage(1);
  ASSERT_TRUE(scanner.endPageGate.WaitReached());
  letGo = true;
  EXPECT_EQ(control.EndScanPage(0), 14);  // the device's answer, not the host's code
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{0});
}

struct LateEndCase {
  const char* name;
  int32_t linesRead;  // of the first page before the next is asked for
  int deviceEnd;      // how the first page ends at the device
};

void PrintTo(const LateEndCase& c, std::ostream* os) { *os << c.name; }

const LateEndCase kLateEnds[] = {
    {"after_every_line", kLines, 0},
    {"in_the_middle", 2, 11},
};

class LateEnds : public ScanThread, public testing::WithParamInterface<LateEndCase> {};

TEST_P(LateEnds, ANewPageWaitsForTheOldOneToFinish) {
  const LateEndCase& c = GetParam();
  scanner.endPageGate.Arm();
  bool letGo = false;
  int pumped = 0;
  g_pumpAction = [&] {
    ++pumped;
    if (letGo && scanner.endPageGate.Reached()) scanner.endPageGate.Release();
    return PumpResult::kNone;
  };
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  for (int32_t y = 0; y < c.linesRead; ++y) ASSERT_EQ(Line(&line), 0);

  // No end of page from the host: the request itself waits for the first page's end.
  letGo = true;
  pumped = 0;
  ASSERT_EQ(Request(), 0);
  EXPECT_GT(pumped, 0);
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{c.deviceEnd});
  ReadPage(2);
  EXPECT_EQ(control.EndScanPage(0), 0);
  EXPECT_EQ(scanner.endPageStatuses, (std::vector<int>{c.deviceEnd, 0}));
}

INSTANTIATE_TEST_SUITE_P(Pages, LateEnds, testing::ValuesIn(kLateEnds),
                         [](const testing::TestParamInfo<LateEndCase>& row) { return row.param.name; });

TEST_F(ScanThread, AnEndOfPageFromAMessageLeavesTheHostsBufferAlone) {
  scanner.readGateLine = 1;
  scanner.readGate.Arm();
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::vector<uint8_t> line;
  ASSERT_EQ(Line(&line), 0);

  // The host's buffer belongs to the transfer, which a message can end and free.
  auto buffer = std::make_unique<uint8_t[]>(kLineBytes);
  int calls = 0;
  int innerEnd = -1;
  g_pumpAction = [&] {
    if (++calls == 1) {
      innerEnd = control.EndScanPage(11);
      buffer.reset();
      return PumpResult::kHandled;
    }
    if (scanner.readGate.Reached()) scanner.readGate.Release();
    return PumpResult::kNone;
  };
  EXPECT_EQ(control.WaitScanLine(buffer.get(), kLineBytes), 11);
  EXPECT_EQ(innerEnd, 11);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_TRUE(control.aborted());
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{11});
  EXPECT_EQ(control.StopScanThread(), 11);
}

TEST_F(ScanThread, AQuitMessageEndsPumpingForTheRestOfTheWait) {
  scanner.readGate.Arm();  // holds the first line
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(Request(), 0);
  std::atomic<int> calls{0};
  g_pumpAction = [&] {
    ++calls;
    return PumpResult::kQuit;
  };
  // Lets the line go once the host has seen the quit message.
  std::thread helper([&] {
    Eventually([&] { return calls.load() > 0 && scanner.readGate.Reached(); });
    scanner.readGate.Release();
  });
  std::vector<uint8_t> line;
  EXPECT_EQ(Line(&line), 0);
  helper.join();
  EXPECT_EQ(line, ScriptedLine(kWidth, 0, 1));
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(g_pumpOwner, &owner);
}

// Stopping ----------------------------------------------------------------------------

TEST(ScanThreadControlAlone, StoppingWithoutAThreadIsHarmless) {
  ScanThreadControl control;
  EXPECT_EQ(control.StopScanThread(), 0);
  EXPECT_EQ(control.StopScanThread(), 0);
  EXPECT_EQ(control.state(), thread_state::kIdle);
  EXPECT_FALSE(control.started());
  EXPECT_FALSE(control.aborted());
  EXPECT_EQ(control.remainingPages(), -1);
  ScanParameters page = ColourPage(kWidth, kLines);
  EXPECT_EQ(control.RequestScanPage(page), 3);
  uint8_t line[kLineBytes];
  EXPECT_EQ(control.WaitScanLine(line, sizeof(line)), 3);
  EXPECT_EQ(control.EndScanPage(0), 0);
  EXPECT_EQ(control.StartScanThread(nullptr, nullptr, page), 2);
  EXPECT_FALSE(control.started());
}

TEST_F(ScanThread, DroppingTheBlockStopsItsThread) {
  {
    ScanThreadControl local;
    const ScanParameters page = ColourPage(kWidth, kLines);
    ASSERT_EQ(local.StartScanThread(&owner, &session, page), 0);
    ASSERT_EQ(local.RequestScanPage(page), 0);
    uint8_t line[kLineBytes];
    ASSERT_EQ(local.WaitScanLine(line, sizeof(line)), 0);
  }
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{11});
  EXPECT_EQ(scanner.endSessions, 1);
  EXPECT_EQ(session.stage, nullptr);
}

}  // namespace
}  // namespace tanzelot::test
