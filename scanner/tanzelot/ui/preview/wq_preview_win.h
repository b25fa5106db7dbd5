#pragma once
// WqPreview: the preview image of the data source (24 bits, bytes red, green, blue, never
// mirrored) and the two threads that fill it and the display bitmap the main dialog
// paints: the preview scan thread, which scans behind the modal progress dialog, and
// the re-processing worker, which re-runs the stored preview through the stages when an
// adjustment changes.
//
// Locks: the worker's own lock guards the requests (parameters, due tick, generation);
// the preview lock guards the two bitmaps and is held only while a line is copied or a
// bitmap is remade, never while a window is told anything.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"
#include "scanner/tanzelot/ui/preview/message_serving_wait_win.h"
#include "scanner/tanzelot/ui/preview/preview_main_view_win.h"
#include "scanner/tanzelot/ui/preview/reprocess_worker.h"

namespace tanzelot {

class CDlgUiProgress;
class SettingsBackend;
struct ScanSession;

// What the preview works with. Nothing here is owned; all of it outlives the preview's
// threads.
struct PreviewLinks {
  PreviewMainView* view = nullptr;
  CMyDibSection2* display = nullptr;  // the display bitmap (bytes blue, green, red)
  CDlgUiProgress* progress = nullptr;
  SettingsBackend* settings = nullptr;
  std::function<ScanSession*()> session;  // the open scan session; null when none
  // Starts the preview scan thread; empty: CreateThread. Tests make it fail here.
  std::function<HANDLE(LPTHREAD_START_ROUTINE, void*)> startThread;
};

class WqPreview : public CMyDibSection2 {
 public:
  // Modes of RunPreviewScan.
  static constexpr int kPreviewMode = 5;
  static constexpr int kZoomMode = 6;

  WqPreview();
  ~WqPreview() override;  // stops a running worker

  // Before any other call, on the dialog's thread.
  void Connect(const PreviewLinks& links);

  // 0, or 3 when the worker cannot be started.
  int StartReprocessThread();
  // The status of the worker's last pass; 0 when no worker runs.
  int StopReprocessThread();
  // Without a preview: nothing to do (the worker event is set), 0. Otherwise stores the
  // re-processing parameters and schedules a pass `delayMs` from now (-1: stores only;
  // while held: stores only, and the pass is owed); the builder's status.
  int RequestReprocess(int delayMs);
  // Until the worker event is set, serving messages sent to this thread; at once when
  // no worker runs or while it is held.
  void WaitForReprocess();
  // Preview (5) or zoom (6) scan behind the modal progress dialog: 0, 11 when cancelled,
  // 3 when the scan thread or the dialog could not be started, else the scan's status.
  int RunPreviewScan(int mode);
  // Histogram bars and display marks from the session's preview; on the dialog's thread.
  void UpdateHistogramDisplay();
  // Repaints the adjustment panel's histogram control, when there is one.
  void InvalidateHistogram();
  // Makes the worker leave the bitmaps and the scan session alone: no pass runs when
  // this returns, and none starts until the next request. Every command that works on
  // the session parks first. A pass this took away (due or running) is owed.
  void ParkWorker();
  // After a command's park: requests the pass owed since, when a preview is present and
  // no hold is on (the picture a park cut short is made whole).
  void ResumeWorker();
  // A transfer has the scan session from its start until the host ends it: the worker
  // is parked, and requests meanwhile only store their parameters (their pass is owed).
  void HoldWorker();
  // The host ended the transfers: the hold ends and the owed pass is requested.
  void ReleaseWorker();
  // Parks the worker and forgets the preview (Clear, window start).
  void ForgetPreview();
  // The preview parameters for the present crop, pane and preview (mode 5); the
  // builder's status, the parameters unchanged on failure. Dialog's thread.
  int RebuildPreviewParameters();
  // A preview restored from the cache is there to be shown and re-processed.
  void MarkPreviewPresent() { previewPresent_.store(true); }

  // Painting holds this while it reads the display bitmap.
  std::unique_lock<std::mutex> LockBitmaps() { return std::unique_lock<std::mutex>(bitmapLock_); }

  bool previewPresent() const { return previewPresent_.load(); }
  // Whether the re-processing worker's thread runs, and whether it runs a pass.
  bool reprocessRunning() const { return worker_.Running(); }
  bool reprocessPassRunning() const { return worker_.PassRunning(); }
  int zoomDepth() const { return zoomDepth_; }
  void setZoomDepth(int depth) { zoomDepth_ = depth; }
  // Dialog's thread only.
  const ScanParameters& previewParameters() const { return previewParams_; }
  const uint8_t* histogramBars() const { return histogramBars_; }
  int displayBlack() const { return displayBlack_; }
  int displayWhite() const { return displayWhite_; }
  int displayGamma() const { return displayGamma_; }

 private:
  class Pass final : public ui::ReprocessPass {
   public:
    explicit Pass(WqPreview& owner) : owner_(owner) {}
    void TakeParametersLocked() override;
    int Run(const std::function<bool()>& stillWanted) override;

   private:
    WqPreview& owner_;
  };
  class Window final : public ui::ReprocessWindow {
   public:
    explicit Window(WqPreview& owner) : owner_(owner) {}
    void PassCompleted(int status) override;

   private:
    WqPreview& owner_;
  };

  static DWORD WINAPI ScanThreadMain(void* self);
  int ScanPage();
  // The page's lines into the preview image and the display bitmap, with the progress
  // dialog told; 0, 11 when the user cancelled, or the stage's failure.
  int ReadPreviewLines(ScanSession* session, HWND dialog, uint8_t* line, bool mirror);
  int BuildParameters(ScanParameters* out, int request);
  // Remakes the display bitmap at the preview image's size when it differs; true when
  // it was remade. Under the bitmap lock.
  bool MatchDisplaySizeLocked(int* status);
  // Copies a read line into line `n` of the preview image and the display bitmap.
  void StoreLine(int n, const uint8_t* rgb, bool mirror);
  ScanSession* Session() const { return links_.session ? links_.session() : nullptr; }
  void InvalidateImage(bool wholePane);

  PreviewLinks links_;
  std::mutex bitmapLock_;
  std::atomic<bool> previewPresent_{false};
  int zoomDepth_ = 0;
  ScanParameters previewParams_{};
  ScanParameters reprocessParams_{};  // under the worker's lock
  ScanParameters passParams_{};       // the running pass's copy; the worker's thread only
  std::atomic<bool> paneRemade_{false};
  uint8_t histogramBars_[256] = {};
  int displayBlack_ = 0;
  int displayWhite_ = 256;
  int displayGamma_ = 1000;
  HWND progressWindow_ = nullptr;  // written before the scan thread starts
  bool workerHeld_ = false;        // dialog's thread only
  bool passOwed_ = false;          // likewise
  std::atomic<int> scanStatus_{0};

  ui::MessageServingWait wait_;
  Pass pass_{*this};
  Window window_{*this};
  ui::ReprocessWorker worker_;
};

}  // namespace tanzelot
