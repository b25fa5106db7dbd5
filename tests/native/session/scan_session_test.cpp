// The scan session: its scanner from the registry, its stage, and the pages it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/stages/direct_scan.h"
#include "scanner/tanzelot/engine/stages/resize_scan.h"
#include "scanner/tanzelot/engine/stages/scan_type.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"
#include "tests/native/session/session_test_support.h"

namespace tanzelot::test {
namespace {

// Tests the scan session on two levels. The SessionStages tests put a scripted scanner into a
// session by hand and call the stage and page functions on it; the SessionLife tests let
// CreateSession fetch the scanner from the registry and DestroySession undo everything. The order
// is open stage, start page, read lines, finish page, close stage. Starting or reading out of turn
// gives 3, while finishing or closing with nothing open gives 0. The scanner's counters and status
// lists show that what was begun is ended once.
constexpr int32_t kWidth = 16;
constexpr int32_t kLines = 6;

class SessionStages : public testing::Test {
 protected:
  SessionStages() { session.scanner = &scanner; }
  // Runs while both members are still alive, so a stage left open by a failed assertion can still
  // reach its scanner.
  ~SessionStages() override { CloseScanStage(&session); }

  // Declared before the session, which only borrows it, and so destroyed after it.
  ScriptedScanner scanner{kWidth, kLines};
  ScanSession session;
};

// Stage kinds ------------------------------------------------------------------------

struct StageCase {
  const char* name;
  uint32_t scanType;
  int expected;
  const char* stage;  // "direct", "resize", "type1" or nullptr for none
  bool dumpOn;
};

// The low value picks the stage, and switches such as kOutputDump are combined with it by OR. The
// whole value is kept in the session's scanType.
const StageCase kStageCases[] = {
    {"direct", scan_type::kDirect, 0, "direct", false},
    {"resize", scan_type::kResize, 0, "resize", false},
    {"type1", scan_type::kType1, 0, "type1", false},
    {"type1_with_output_dump", scan_type::kType1 | scan_type::kOutputDump, 0, "type1", true},
    {"preview_switch_kept", scan_type::kType1 | scan_type::kPreview, 0, "type1", false},
    // refused kinds
    {"kind_3", 3, 2, nullptr, false},
    {"kind_0", 0, 2, nullptr, false},
    {"kind_7141", 7141, 2, nullptr, false},
};

// A null stage fails each of the casts and ends up as "none".
std::string StageName(const WqScan_BaseScan* stage) {
  if (dynamic_cast<const WqScan_DirectScan*>(stage)) return "direct";
  if (dynamic_cast<const WqScan_ResizeScan*>(stage)) return "resize";
  if (dynamic_cast<const WqScan_Type1*>(stage)) return "type1";
  return stage ? "other" : "none";
}

TEST_F(SessionStages, EachKindMakesItsStageAndReplacesTheOldOne) {
  for (const StageCase& c : kStageCases) {
    SCOPED_TRACE(c.name);
    // A fresh scanner for each row, so its begin and end counts start from zero.
    ScriptedScanner local(kWidth, kLines);
    ScanSession s;
    s.scanner = &local;
    ASSERT_EQ(OpenScanStage(&s, nullptr, scan_type::kDirect), 0);
    ASSERT_TRUE(s.stageAttached);

    EXPECT_EQ(OpenScanStage(&s, nullptr, c.scanType), c.expected);
    // The old stage is let go before the new kind is judged. A refused kind therefore leaves the
    // session with no stage at all, not with the previous one.
    EXPECT_EQ(local.endSessions, 1);  // the first stage was detached in every case
    if (c.stage != nullptr) {
      EXPECT_EQ(StageName(s.stage.get()), c.stage);
      EXPECT_TRUE(s.stageAttached);
      EXPECT_EQ(s.scanType, c.scanType);
      EXPECT_EQ(local.beginSessions, 2);
    } else {
      EXPECT_EQ(s.stage, nullptr);
      EXPECT_FALSE(s.stageAttached);
      // Only the first open reached the scanner; an unknown kind is refused without beginning a
      // session on it.
      EXPECT_EQ(local.beginSessions, 1);
    }
    EXPECT_EQ(s.dumpOn, c.dumpOn);
    CloseScanStage(&s);
  }
}

TEST_F(SessionStages, AStageWhoseScannerRefusesIsNotKept) {
  scanner.beginStatus = 9;
  EXPECT_EQ(OpenScanStage(&session, nullptr, scan_type::kType1), 9);
  EXPECT_EQ(session.stage, nullptr);
  EXPECT_FALSE(session.stageAttached);
  EXPECT_EQ(scanner.endSessions, 0);  // no session began, none is ended
  // A session without a scanner and a missing session are both refused with 2, unlike the 9 above,
  // which is the scanner's own answer.
  session.scanner = nullptr;
  EXPECT_EQ(OpenScanStage(&session, nullptr, scan_type::kDirect), 2);
  EXPECT_EQ(session.stage, nullptr);
  EXPECT_EQ(OpenScanStage(nullptr, nullptr, scan_type::kDirect), 2);
}

// Pages --------------------------------------------------------------------------------

TEST_F(SessionStages, APageRunsFromStartToFinish) {
  ScanParameters page = ColourPage(kWidth, kLines);
  uint8_t line[kWidth * 3];
  EXPECT_EQ(StartScanPage(&session, &page), 3);  // no stage yet
  EXPECT_EQ(ReadScanLine(&session, line), 3);
  // Finishing is allowed without a stage or a page and answers 0, so cleanup code can call it
  // unconditionally.
  EXPECT_EQ(FinishScanPage(&session, 0), 0);

  ASSERT_EQ(OpenScanStage(&session, nullptr, scan_type::kDirect), 0);
  EXPECT_EQ(ReadScanLine(&session, line), 3);  // no page yet
  ASSERT_EQ(StartScanPage(&session, &page), 0);
  EXPECT_TRUE(session.pageOpen);
  // StartScanPage writes to the caller's parameters, so the structure must not be treated as
  // unchanged afterwards.
  EXPECT_EQ(page.scanWidth, kWidth);  // completed by the scanner
  EXPECT_EQ(StartScanPage(&session, &page), 3);  // one page at a time
  for (int32_t y = 0; y < kLines; ++y) {
    ASSERT_EQ(ReadScanLine(&session, line), 0);
    EXPECT_EQ(std::vector<uint8_t>(line, line + sizeof(line)), ScriptedLine(kWidth, y, 1)) << y;
  }
  EXPECT_EQ(FinishScanPage(&session, 0), 0);
  EXPECT_FALSE(session.pageOpen);
  EXPECT_EQ(FinishScanPage(&session, 0), 0);  // no page: the scanner is not asked
  EXPECT_EQ(ReadScanLine(&session, line), 3);
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{0});

  // The stage's end of page answers for the page.
  scanner.endPageResult = 14;
  // The scanner is given the caller's 11, but its own answer, 14, is what FinishScanPage returns.
  ASSERT_EQ(StartScanPage(&session, &page), 0);
  EXPECT_EQ(FinishScanPage(&session, 11), 14);
  EXPECT_EQ(scanner.endPageStatuses, (std::vector<int>{0, 11}));
}

TEST_F(SessionStages, ClosingEndsAnOpenPageOnceAndDetaches) {
  ScanParameters page = ColourPage(kWidth, kLines);
  ASSERT_EQ(OpenScanStage(&session, nullptr, scan_type::kType1), 0);
  ASSERT_EQ(StartScanPage(&session, &page), 0);
  EXPECT_EQ(CloseScanStage(&session), 0);
  // A page cut off by closing the stage is ended with status 3, as no caller supplied one.
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{3});
  EXPECT_EQ(scanner.endSessions, 1);
  EXPECT_EQ(session.stage, nullptr);
  EXPECT_FALSE(session.pageOpen);
  EXPECT_FALSE(session.stageAttached);
  EXPECT_EQ(CloseScanStage(&session), 0);  // nothing left to do
  EXPECT_EQ(scanner.endPageStatuses.size(), 1u);
  EXPECT_EQ(scanner.endSessions, 1);
}

TEST_F(SessionStages, APreviewPageStartsAWhiteImageAndAnEmptyHistogram) {
  constexpr int32_t kPreviewWidth = 9;
  constexpr int32_t kPreviewLines = 5;
  // Leftovers from an earlier preview; both must be back to zero once the page has started.
  session.preview.previewState = 7;
  session.preview.histogram[3] = 99;
  ASSERT_EQ(OpenScanStage(&session, nullptr, scan_type::kType1 | scan_type::kPreview), 0);
  ScanParameters page = ColourPage(kPreviewWidth, kPreviewLines);
  ASSERT_EQ(StartScanPage(&session, &page), 0);

  const PreviewImage& image = session.preview.image;
  EXPECT_EQ(session.preview.previewState, 0);
  EXPECT_EQ(session.preview.histogram[3], 0u);
  EXPECT_EQ(image.width, kPreviewWidth);
  EXPECT_EQ(image.height, kPreviewLines);
  EXPECT_EQ(image.bits, 24);
  // Rows are packed without padding: 9 pixels take 27 bytes, not 28, and the five rows checked
  // below make 135 bytes.
  EXPECT_EQ(image.stride, kPreviewWidth * 3);
  ASSERT_NE(image.pixels, nullptr);
  const size_t bytes = static_cast<size_t>(image.stride) * kPreviewLines;
  EXPECT_TRUE(std::all_of(image.pixels, image.pixels + bytes, [](uint8_t v) { return v == 255; }));
  EXPECT_EQ(FinishScanPage(&session, 0), 0);
}

TEST_F(SessionStages, APreviewImageThatCannotBeMadeEndsTheDevicesPage) {
  ASSERT_EQ(OpenScanStage(&session, nullptr, scan_type::kType1 | scan_type::kPreview), 0);
  // More pixels than the session keeps for a preview.
  ScanParameters page = ColourPage(12000, 8000);
  EXPECT_EQ(StartScanPage(&session, &page), 1);
  // The device's page had already started when the image failed, so it has to be ended, here with
  // the same status 1 that the caller gets.
  EXPECT_EQ(scanner.startPages, 1);
  EXPECT_EQ(scanner.endPageStatuses, std::vector<int>{1});
  EXPECT_FALSE(session.pageOpen);
  EXPECT_EQ(session.preview.image.pixels, nullptr);
  EXPECT_EQ(CloseScanStage(&session), 0);
  EXPECT_EQ(scanner.endPageStatuses.size(), 1u);  // not ended a second time
}

// Creation through the registry ------------------------------------------------------

class SessionLife : public testing::Test {
 protected:
  // The entry is cleared as a whole, leaving the type as its one nonzero field; type 1 leads to
  // the probe file scanner.
  void SetUp() override {
    InstallProbeFileScanners(kWidth, kLines);
    std::memset(&entry, 0, sizeof(entry));
    entry.type = 1;
  }
  void TearDown() override { RemoveProbeFileScanners(); }

  ScannerDeviceEntry entry;
};

TEST_F(SessionLife, CreatedOnTheEntrysScannerAndDestroyedWithIt) {
  ScanSession* session = nullptr;
  ASSERT_EQ(CreateSession(&entry, &session), 0);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->scanner, Probes().last);
  EXPECT_EQ(session->deviceId, 1);
  EXPECT_EQ(session->stage, nullptr);
  // A new session starts with the dump on; the stage tests above expect it off unless the scan
  // type has kOutputDump.
  EXPECT_TRUE(session->dumpOn);
  EXPECT_EQ(Probes().alive, 1);

  // Destroying ends the open page, detaches the stage and closes the scanner.
  ScanParameters page = ColourPage(kWidth, kLines);
  ASSERT_EQ(OpenScanStage(session, nullptr, scan_type::kType1 | scan_type::kPreview), 0);
  ASSERT_EQ(StartScanPage(session, &page), 0);
  // Set on the live scanner, because it is deleted during DestroySession, which still hands its
  // close status back.
  Probes().last->closeResult = 4;
  EXPECT_EQ(DestroySession(&session), 4);
  // The session is passed by address so that the caller's pointer can be cleared, which makes the
  // second call below harmless.
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(Probes().alive, 0);
  EXPECT_EQ(Probes().deletedEndPages, std::vector<int>{3});
  EXPECT_EQ(Probes().deletedEndSessions, 1);
  EXPECT_EQ(DestroySession(&session), 0);
  EXPECT_EQ(DestroySession(nullptr), 0);
}

TEST_F(SessionLife, AScannerThatDoesNotOpenLeavesNothing) {
  Probes().openResult = 20;
  ScanSession* session = nullptr;
  EXPECT_EQ(CreateSession(&entry, &session), 20);
  EXPECT_EQ(session, nullptr);
  // A scanner was made and then deleted when its open failed; the caller gets the 20 and its
  // pointer stays null.
  EXPECT_EQ(Probes().made, 1);
  EXPECT_EQ(Probes().alive, 0);
  entry.type = 2;  // no scanner class
  EXPECT_EQ(CreateSession(&entry, &session), 2);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(CreateSession(nullptr, &session), 2);
}

}  // namespace
}  // namespace tanzelot::test
