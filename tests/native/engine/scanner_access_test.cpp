// The scanner access belongs to a kind of holder, not to a thread: a memory transfer
// whose strips come from different host threads lets the scanner go at its end, the
// host's side takes it again while it holds it, and the keep-alive only ever tries it.
#include "tests/native/engine/open_engine_fixture.h"

#include <atomic>
#include <future>

#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

namespace {

using namespace enginetest;
using tanzelot::ScannerAccess;
using tanzelot::ScannerHolder;

// A scanner that only counts how often it was cut off and cleared.
class CutOffCounter : public tanzelot::WqScanner_BaseScanner {
 public:
  void Abort() override { ++aborts; }
  void ClearAbort() override { ++clears; }
  std::atomic<int> aborts{0};
  std::atomic<int> clears{0};
};

TEST(ScannerAccessAlone, TheHostsSideTakesItAgainFromAnyThread) {
  ScannerAccess access;
  access.Acquire(ScannerHolder::kHost);
  std::thread([&] { access.Acquire(ScannerHolder::kHost); }).join();
  EXPECT_FALSE(access.TryAcquire(ScannerHolder::kKeepAlive));
  std::thread([&] { access.Release(ScannerHolder::kHost); }).join();
  EXPECT_FALSE(access.TryAcquire(ScannerHolder::kKeepAlive)) << "one take is still held";
  access.Release(ScannerHolder::kHost);
  EXPECT_EQ(access.holder(), ScannerHolder::kNone);
  EXPECT_TRUE(access.TryAcquire(ScannerHolder::kKeepAlive));
  access.Release(ScannerHolder::kKeepAlive);
}

TEST(ScannerAccessAlone, AReleaseByAnotherHolderChangesNothing) {
  ScannerAccess access;
  ASSERT_TRUE(access.TryAcquire(ScannerHolder::kKeepAlive));
  access.Release(ScannerHolder::kHost);
  EXPECT_EQ(access.holder(), ScannerHolder::kKeepAlive);
  access.Release(ScannerHolder::kKeepAlive);
  access.Release(ScannerHolder::kKeepAlive);
  EXPECT_EQ(access.holder(), ScannerHolder::kNone);
  EXPECT_TRUE(access.TryAcquire(ScannerHolder::kHost));
}

// A holder that lets go before the bound is simply waited for; one that does not is cut
// off, and its cut-off is cleared when it lets go.
TEST(ScannerAccessAlone, TheHostWaitsForTheKeepAliveThenCutsItOff) {
  struct Case {
    const char* label;
    bool letGoByItself;
    int aborts;
  } const kCases[] = {{"released before the bound", true, 0}, {"still holding at the bound", false, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ScannerAccess access;
    CutOffCounter scanner;
    ASSERT_TRUE(access.TryAcquire(ScannerHolder::kKeepAlive, &scanner));
    std::promise<void> letGo;
    std::thread keepAlive([&] {
      // Lets go when told, or when cut off (as a query that fails does).
      auto told = letGo.get_future();
      while (told.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && scanner.aborts == 0) {
      }
      access.Release(ScannerHolder::kKeepAlive);
    });
    if (c.letGoByItself) letGo.set_value();
    access.Acquire(ScannerHolder::kHost);
    EXPECT_EQ(access.holder(), ScannerHolder::kHost);
    EXPECT_EQ(scanner.aborts, c.aborts);
    EXPECT_EQ(scanner.clears, c.aborts);
    if (!c.letGoByItself) letGo.set_value();
    keepAlive.join();
    access.Release(ScannerHolder::kHost);
  }
}

TEST(ScannerAccessAlone, AnInterruptCutsOnlyTheNamedHolderOff) {
  ScannerAccess access;
  CutOffCounter scanner;
  ASSERT_TRUE(access.TryAcquire(ScannerHolder::kKeepAlive, &scanner));
  access.Interrupt(ScannerHolder::kHost);
  EXPECT_EQ(scanner.aborts, 0);
  access.Interrupt(ScannerHolder::kKeepAlive);
  access.Interrupt(ScannerHolder::kKeepAlive);
  EXPECT_EQ(scanner.aborts, 1) << "cut off once per hold";
  access.Release(ScannerHolder::kKeepAlive);
  EXPECT_EQ(scanner.clears, 1);
}

// A question of the host that has an answer without the device: a free scanner (or the
// host's own) is taken at once, a keep-alive is cut off as for any host hold, and a
// preview's page, which cannot be cut off, is given up on after the bound.
TEST(ScannerAccessAlone, ABoundedTakeGivesUpOnlyOnAHolderThatCannotBeCutOff) {
  struct Case {
    const char* label;
    ScannerHolder holder;
    bool taken;
    int aborts;
  } const kCases[] = {
      {"free", ScannerHolder::kNone, true, 0},
      {"the host's own", ScannerHolder::kHost, true, 0},
      {"a keep-alive query", ScannerHolder::kKeepAlive, true, 1},
      {"a preview's page", ScannerHolder::kPreview, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ScannerAccess access;
    CutOffCounter scanner;
    // Only the keep-alive names a scanner to cut off; the others take it as they do.
    if (c.holder == ScannerHolder::kKeepAlive) ASSERT_TRUE(access.TryAcquire(c.holder, &scanner));
    if (c.holder == ScannerHolder::kHost || c.holder == ScannerHolder::kPreview) access.Acquire(c.holder);
    // The keep-alive lets go once it is cut off, as its failed query does.
    std::atomic<bool> over{false};
    std::thread keepAlive([&] {
      if (c.holder != ScannerHolder::kKeepAlive) return;
      while (scanner.aborts == 0 && !over) std::this_thread::yield();
      access.Release(ScannerHolder::kKeepAlive);
    });
    const bool taken = access.AcquireWithin(ScannerHolder::kHost, ScannerAccess::kGiveUpAfter);
    over = true;
    keepAlive.join();
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(scanner.aborts, c.aborts);
    EXPECT_EQ(access.holder(), taken ? ScannerHolder::kHost : c.holder) << "a take given up on changes nothing";
    if (taken) access.Release(ScannerHolder::kHost);
    if (c.holder == ScannerHolder::kHost) access.Release(ScannerHolder::kHost);
    if (c.holder == ScannerHolder::kPreview) access.Release(ScannerHolder::kPreview);
    EXPECT_EQ(access.holder(), ScannerHolder::kNone);
  }
}

// TWAIN does not bind a source to one thread: the strips of one memory transfer come
// from two host threads. At the page's end the scanner is free for the keep-alive, and a
// next transfer from a third thread takes it.
TEST_F(OpenEngine, AMemoryTransferSplitOverTwoThreadsLetsTheScannerGo) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  ASSERT_EQ(Enable(), TWRC_SUCCESS);
  uint16_t first = 0;
  OnOtherThread([&] { first = Strip(); });
  ASSERT_EQ(first, TWRC_SUCCESS);
  uint16_t rc = TWRC_SUCCESS;
  int strips = 1;
  OnOtherThread([&] {
    while (rc == TWRC_SUCCESS && strips < 100) {
      rc = Strip();
      ++strips;
    }
  });
  ASSERT_EQ(rc, TWRC_XFERDONE);
  EXPECT_EQ(strips, kHeight);

  const int before = scanner.keepAliveQueries();
  ASSERT_TRUE(Eventually([&] { return scanner.keepAliveQueries() > before; }))
      << "the scanner stayed held after the transfer ended on another thread";

  uint16_t next = 0;
  OnOtherThread([&] { next = Strip(); });
  EXPECT_EQ(next, TWRC_SUCCESS) << "a next page starts on a third thread";
}

}  // namespace
