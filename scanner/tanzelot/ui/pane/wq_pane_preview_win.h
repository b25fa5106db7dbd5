#pragma once
// The pane's view of the data source's preview: WqPreview (the preview image and its
// lock), the display bitmap it fills, and the scan session's preview services.
#include <functional>

#include "scanner/tanzelot/ui/pane/pane_preview_win.h"
#include "scanner/tanzelot/ui/preview/wq_preview_win.h"

namespace tanzelot {

struct ScanSession;

class WqPanePreview final : public PanePreview {
 public:
  // None owned. `session` answers the open scan session, null when none.
  WqPanePreview(WqPreview* preview, CMyDibSection2* display, std::function<ScanSession*()> session)
      : preview_(preview), display_(display), session_(std::move(session)) {}

  bool Present() override { return preview_->previewPresent(); }
  const ScanParameters& Parameters() override { return preview_->previewParameters(); }
  std::unique_lock<std::mutex> LockBitmaps() override { return preview_->LockBitmaps(); }
  const CMyDibSection2& Display() override { return *display_; }
  const CMyDibSection2& Image() override { return *preview_; }
  bool ColourBefore(int32_t px, int32_t py, int32_t rgb[3]) override;
  bool FindContentBox(ContentBox* box) override;
  void ReprocessAndWait() override;
  void RefreshHistogram() override;

 private:
  WqPreview* preview_;
  CMyDibSection2* display_;
  std::function<ScanSession*()> session_;
};

}  // namespace tanzelot
