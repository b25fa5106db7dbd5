// The main dialog's commands against a recording port: what runs in which order, what
// is reported, when the preview is cleared and when the host is asked to close.
#include "scanner/tanzelot/ui/main/dialog_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

using Log = std::vector<std::string>;

// Runs the scan, preview, zoom and zoom undo commands against a port that stands in for scanner,
// message boxes and host, and writes the calls it gets into a log. A test sets the answers the
// port will give, calls one command with a settings store and a DialogCommandState, and compares
// the returned status with the log. The logs are compared whole, so an extra, missing or reordered
// call fails. The state carries the crop, the zoom depth and the preview flag from one command to
// the next, which is how zoom and undo are tested as a pair.
class RecordingPort : public DialogCommandPort {
 public:
  // The defaults describe a run without trouble: empty feeder, successful calls, a kept preview
  // that can be restored. A test changes just the answers it is about.
  int feederCode = status::kOk;
  bool paper = false;
  bool tooLargeAnswer = true;
  int buildCode = status::kOk;
  int scanCode = status::kOk;
  bool restoreWorks = true;
  PreviewArea area{};          // what the current preview shows
  PreviewArea restoredArea{};  // after the kept preview is back
  Log log;

  // The paper flag is filled in even when feederCode is a failure, so the command has to judge the
  // returned code and cannot rely on the flag staying unset.
  int QueryFeeder(bool* out) override {
    log.push_back("feeder");
    *out = paper;
    return feederCode;
  }
  bool AskTooLarge() override {
    log.push_back("ask");
    return tooLargeAnswer;
  }
  int BuildFinalParameters() override {
    log.push_back("build");
    return buildCode;
  }
  void AnnounceTransfer() override { log.push_back("announce"); }
  int RunPreviewScan(int mode) override {
    log.push_back("scan " + std::to_string(mode));
    return scanCode;
  }
  // The two getters and UpdateToolbarState leave no log entry, so the expected logs say nothing
  // about how often or when they are called.
  PreviewArea CurrentPreviewArea() override { return area; }
  double FullAreaWidth() override { return 215.9; }
  void KeepPreviewAside() override { log.push_back("keep"); }
  bool RestoreKeptPreview() override {
    log.push_back("restore");
    return restoreWorks;
  }
  // From here on CurrentPreviewArea answers with the restored area. A command that converts a crop
  // from the zoomed preview therefore has to read the zoomed area before it calls this.
  void RebuildPreviewParameters() override {
    log.push_back("rebuild");
    area = restoredArea;
  }
  void ShowRestoredPreview() override { log.push_back("show"); }
  void ClearPreview() override { log.push_back("clear"); }
  void ReportError(int code, uint32_t style) override {
    // The style is logged in decimal, so box style 0x10 reads as 16 and 0x30 as 48 in the expected
    // logs.
    log.push_back("report " + std::to_string(code) + "/" + std::to_string(style));
  }
  void RequestClose() override { log.push_back("close"); }
  void UpdateToolbarState() override {}
};

// Compares with EXPECT_DOUBLE_EQ because mirrored crops come from subtractions such as 215.9 -
// 105, which are not exact in binary. A failing edge does not stop the others from being checked.
void ExpectCrop(const CropRect& c, double l, double t, double r, double b) {
  EXPECT_DOUBLE_EQ(c.left, l);
  EXPECT_DOUBLE_EQ(c.top, t);
  EXPECT_DOUBLE_EQ(c.right, r);
  EXPECT_DOUBLE_EQ(c.bottom, b);
}

TEST(ScanCommand, OrderReportsAndCloseRequest) {
  // Paper size 0 brings in the feeder query and size 1 skips it, even with paper lying in the
  // feeder. After a failure the log shows how far the command got: a refused custom size never
  // reaches "build", and a failed build never reaches "announce".
  struct Case {
    const char* name;
    int32_t paperSize;
    bool paper;
    int buildCode;
    int expected;
    Log log;
  } const kCases[] = {
      {"CustomSizeEmptyFeeder", 0, false, status::kOk, status::kOk, {"feeder", "build", "announce"}},
      {"StandardSizeNoFeederQuery", 1, true, status::kOk, status::kOk, {"build", "announce"}},
      {"CustomSizePaperInFeeder", 0, true, status::kOk, status::kCustomSizeWithFeeder,
       {"feeder", "report 4098/16", "clear"}},
      // a fatal failure closes the source through the host
      {"BuildFailsFatally", 1, false, status::kDeviceNoAnswer, status::kDeviceNoAnswer,
       {"build", "report 7/16", "close"}},
      {"BuildBusyNotFatal", 1, false, status::kBusy, status::kBusy, {"build", "report 16/16"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    store.WriteDword("DocumentSize", c.paperSize);
    RecordingPort port;
    port.paper = c.paper;
    port.buildCode = c.buildCode;
    DialogCommandState state;
    state.previewPresent = true;
    EXPECT_EQ(RunScanCommand(store, state, port), c.expected);
    EXPECT_EQ(port.log, c.log);
    // The preview flag starts as true and may fall in just one case, the custom size refused
    // because of paper in the feeder. A failed build, even a fatal one, leaves the preview in
    // place.
    EXPECT_EQ(state.previewPresent, c.expected != status::kCustomSizeWithFeeder);
  }
}

TEST(ScanCommand, TooLargeCancelledEndsSilently) {
  MemorySettings store;
  store.WriteDword("ColorMode", 24);
  store.WriteDword("Resolution", 600);
  store.WriteDword("Scale", 400);
  store.WriteDword("DocumentSize", 0);
  RecordingPort port;
  port.tooLargeAnswer = false;
  DialogCommandState state;
  // With these settings 210 mm becomes 210 / 25.4 * 600 * 4, about 19842 pixels, which in true
  // colour is enough to raise the question.
  state.crop = {0.0, 0.0, 210.0, 297.0};
  EXPECT_EQ(RunScanCommand(store, state, port), status::kCancelled);
  // The custom size would normally lead to a feeder query, so a log of "ask" alone shows that the
  // question comes first and that a cancel ends the command there, without a report.
  EXPECT_EQ(port.log, (Log{"ask"}));
}

TEST(PreviewCommand, FeederPaperWarnsClearsAndKeepsTheSourceOpen) {
  MemorySettings store;
  RecordingPort port;
  port.paper = true;
  DialogCommandState state;
  state.previewPresent = true;
  // Starting at depth 1 makes the 0 expected below a change made by the command and not just the
  // initial value.
  state.zoomDepth = 1;
  EXPECT_EQ(RunPreviewCommand(store, state, port), status::kPreviewWithFeeder);
  // There is no "close" entry: unlike a jam, paper in the feeder is something the user can put
  // right with the dialog still open.
  EXPECT_EQ(port.log, (Log{"feeder", "report 4096/48", "clear"}));
  EXPECT_FALSE(state.previewPresent);
  EXPECT_EQ(state.zoomDepth, 0);
}

TEST(PreviewCommand, FailuresOfQueryAndScan) {
  // A failed feeder query ends the command before any scan. After the scan three outcomes differ:
  // a cancel is not reported at all, an open cover is reported, and a jam is reported and also
  // asks the host to close. "scan 5" is the mode a preview passes; zooming passes 6.
  struct Case {
    const char* name;
    int feederCode, scanCode, expected;
    Log log;
  } const kCases[] = {
      {"NoScanner", status::kBadArgument, status::kOk, status::kBadArgument, {"feeder", "report 2/16", "close"}},
      {"ScanCancelled", status::kOk, status::kCancelled, status::kCancelled, {"feeder", "scan 5"}},
      {"ScanJam", status::kOk, status::kPaperJam, status::kPaperJam, {"feeder", "scan 5", "report 10/16", "close"}},
      {"ScanCoverOpen", status::kOk, status::kCoverOpen, status::kCoverOpen, {"feeder", "scan 5", "report 17/16"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    RecordingPort port;
    port.feederCode = c.feederCode;
    port.scanCode = c.scanCode;
    DialogCommandState state;
    EXPECT_EQ(RunPreviewCommand(store, state, port), c.expected);
    EXPECT_EQ(port.log, c.log);
  }
}

TEST(PreviewCommand, WhileZoomedTheCropMovesToTheWholeArea) {
  // A crop on the zoomed preview is relative to that area, so unmirrored its origin is added: 5 +
  // 10 = 15 and 50 + 10 = 60. Mirrored, it is first measured from the area's right edge, giving
  // 110 - 50 = 60 to 110 - 5 = 105, and then turned within the full width: 215.9 - 105 = 110.9 to
  // 215.9 - 60 = 155.9. Top and bottom are offset the same way in both cases.
  struct Case {
    const char* name;
    int32_t mirror;
    CropRect crop;
    CropRect expected;
  } const kCases[] = {
      {"NoCropIsTheZoomedArea", 0, {}, {10.0, 20.0, 110.0, 170.0}},
      {"CropOffsetByTheArea", 0, {5.0, 5.0, 50.0, 60.0}, {15.0, 25.0, 60.0, 80.0}},
      {"MirroredFromTheRight", 1, {5.0, 5.0, 50.0, 60.0}, {110.9, 25.0, 155.9, 80.0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    store.WriteDword("ImageMirror", c.mirror);
    RecordingPort port;
    port.area = {10.0, 20.0, 110.0, 170.0};
    DialogCommandState state;
    state.crop = c.crop;
    state.zoomDepth = 1;
    state.previewPresent = true;
    EXPECT_EQ(RunPreviewCommand(store, state, port), status::kOk);
    EXPECT_EQ(state.zoomDepth, 0);
    ExpectCrop(state.crop, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
  }
}

TEST(ZoomCommand, ZoomScansTheCropAndZoomAgainRestoresWithoutScanning) {
  MemorySettings store;
  RecordingPort port;
  port.area = {0.0, 0.0, 215.9, 355.6};
  DialogCommandState state;
  state.previewPresent = true;
  state.crop = {20.0, 30.0, 120.0, 180.0};

  EXPECT_EQ(RunZoomCommand(store, state, port), status::kOk);
  // The current preview is put aside before the scan, so that undo has something to go back to
  // whatever the scan returns.
  EXPECT_EQ(port.log, (Log{"feeder", "keep", "scan 6"}));
  EXPECT_EQ(state.zoomDepth, 1);
  ExpectCrop(state.crop, 0.0, 0.0, 100.0, 150.0);  // all of the new area

  // The zoomed preview shows the old crop; the restored one the whole area again.
  port.log.clear();
  // The fake does not derive its area from the scan, so the test sets by hand what the zoomed
  // preview would now cover.
  port.area = {20.0, 30.0, 120.0, 180.0};
  port.restoredArea = {0.0, 0.0, 215.9, 355.6};
  state.crop = {10.0, 10.0, 40.0, 50.0};
  // At depth 1 the same command works as an undo. The log has neither a feeder query nor a scan,
  // and the crop is moved by the zoomed area's origin: 10 + 20 = 30, 10 + 30 = 40, 40 + 20 = 60,
  // 50 + 30 = 80.
  EXPECT_EQ(RunZoomCommand(store, state, port), status::kOk);
  EXPECT_EQ(port.log, (Log{"restore", "rebuild", "show"}));
  EXPECT_EQ(state.zoomDepth, 0);
  ExpectCrop(state.crop, 30.0, 40.0, 60.0, 80.0);
}

// The crop ends as the new preview of the whole area (215.9 mm wide) shows it: in
// document terms, and mirrored back within the whole width when the image is mirrored.
TEST(ZoomCommand, ZoomUndoWithoutTheKeptPreviewScansTheWholeArea) {
  // Mirrored without a crop, the zoomed range 20 to 120 becomes 215.9 - 120 = 95.9 to 215.9 - 20 =
  // 195.9. The crop 10 to 40 first turns into document terms, 120 - 40 = 80 to 120 - 10 = 110, and
  // then into 215.9 - 110 = 105.9 to 215.9 - 80 = 135.9.
  struct Case {
    const char* name;
    bool paper;
    int32_t mirror;
    CropRect crop;  // on the zoomed preview of (20, 30, 120, 180)
    int expected;
    Log log;
    CropRect expectedCrop;
  } const kCases[] = {
      // no crop: all of the zoomed area
      {"EmptyFeeder", false, 0, {}, status::kOk, {"restore", "feeder", "scan 5"}, {20.0, 30.0, 120.0, 180.0}},
      {"PaperInFeeder", true, 0, {}, status::kPreviewWithFeeder, {"restore", "feeder", "report 4096/48", "clear"},
       {20.0, 30.0, 120.0, 180.0}},
      {"Mirrored", false, 1, {}, status::kOk, {"restore", "feeder", "scan 5"}, {95.9, 30.0, 195.9, 180.0}},
      {"MirroredCrop", false, 1, {10.0, 10.0, 40.0, 50.0}, status::kOk, {"restore", "feeder", "scan 5"},
       {105.9, 40.0, 135.9, 80.0}},
      {"MirroredPaperInFeeder", true, 1, {}, status::kPreviewWithFeeder,
       {"restore", "feeder", "report 4096/48", "clear"}, {95.9, 30.0, 195.9, 180.0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store;
    store.WriteDword("ImageMirror", c.mirror);
    RecordingPort port;
    // With nothing to restore, the undo goes on like a preview of the whole area, feeder check
    // included.
    port.restoreWorks = false;
    port.paper = c.paper;
    port.area = {20.0, 30.0, 120.0, 180.0};
    DialogCommandState state;
    state.previewPresent = true;
    state.zoomDepth = 1;
    state.crop = c.crop;
    EXPECT_EQ(RunZoomUndoCommand(store, state, port), c.expected);
    EXPECT_EQ(port.log, c.log);
    // Holds for the rows with paper in the feeder too: the zoom is over and the crop converted
    // although no new scan took place.
    EXPECT_EQ(state.zoomDepth, 0);
    ExpectCrop(state.crop, c.expectedCrop.left, c.expectedCrop.top, c.expectedCrop.right, c.expectedCrop.bottom);
  }
}

// Restored or scanned anew, Zoom undo leaves the same crop for the same zoomed crop.
TEST(ZoomCommand, ZoomUndoGivesTheSameCropWithOrWithoutTheKeptPreview) {
  for (int32_t mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    // Slot 0 takes the crop after a restored preview, slot 1 the one after a new scan.
    CropRect crops[2];
    for (bool restoreWorks : {true, false}) {
      MemorySettings store;
      store.WriteDword("ImageMirror", mirror);
      RecordingPort port;
      port.restoreWorks = restoreWorks;
      port.area = {20.0, 30.0, 120.0, 180.0};
      // This area comes into force through RebuildPreviewParameters, so it plays a part on the
      // restore path and not when the whole area is scanned again.
      port.restoredArea = {0.0, 0.0, 215.9, 355.6};
      DialogCommandState state;
      state.previewPresent = true;
      state.zoomDepth = 1;
      state.crop = {10.0, 10.0, 40.0, 50.0};
      // An ASSERT, because after a failed undo the comparison of the two crops would say nothing
      // useful.
      ASSERT_EQ(RunZoomUndoCommand(store, state, port), status::kOk);
      crops[restoreWorks ? 0 : 1] = state.crop;
    }
    ExpectCrop(crops[1], crops[0].left, crops[0].top, crops[0].right, crops[0].bottom);
  }
}

TEST(ZoomCommand, CancelledZoomKeepsDepthSoUndoBringsThePreviewBack) {
  MemorySettings store;
  RecordingPort port;
  port.scanCode = status::kCancelled;
  DialogCommandState state;
  state.previewPresent = true;
  state.crop = {20.0, 30.0, 120.0, 180.0};
  EXPECT_EQ(RunZoomCommand(store, state, port), status::kCancelled);
  // The earlier preview was already put aside when the scan was cancelled. Were the depth back at
  // 0, the next zoom command would not take the undo path and the kept preview would stay out of
  // reach.
  EXPECT_EQ(state.zoomDepth, 1);
  // No zoomed preview came about, so the crop stays in the terms of the whole area and is not
  // moved to an origin of 0, 0 as after a successful zoom.
  ExpectCrop(state.crop, 20.0, 30.0, 120.0, 180.0);
  EXPECT_EQ(port.log, (Log{"feeder", "keep", "scan 6"}));
}

TEST(ZoomCommand, NothingWithoutAPreviewOrUnzoomed) {
  MemorySettings store;
  RecordingPort port;
  DialogCommandState state;
  // Having nothing to do counts as success here: both commands return kOk without a single logged
  // call, so not even the feeder is asked.
  EXPECT_EQ(RunZoomCommand(store, state, port), status::kOk);
  EXPECT_EQ(RunZoomUndoCommand(store, state, port), status::kOk);
  EXPECT_TRUE(port.log.empty());
}

}  // namespace
}  // namespace tanzelot
