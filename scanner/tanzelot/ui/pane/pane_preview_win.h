#pragma once
// What the preview pane reads of the preview and asks of the main dialog. The data source
// answers from WqPreview and its scan session (WqPanePreview) and from CDlgUiMain; tests
// from stand-ins.
#include <cstdint>
#include <mutex>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/ui/dib/my_dib_section2_win.h"
#include "scanner/tanzelot/ui/pane/crop_tools.h"

namespace tanzelot {

class PanePreview {
 public:
  virtual ~PanePreview() = default;
  // A preview has been scanned and not forgotten since.
  virtual bool Present() = 0;
  // The parameters the preview was scanned with: its area and pixel size. Dialog's
  // thread only.
  virtual const ScanParameters& Parameters() = 0;
  // Held while the two bitmaps below are read: the preview's threads remake them.
  virtual std::unique_lock<std::mutex> LockBitmaps() = 0;
  // The display bitmap (bytes blue, green, red, as shown). Under LockBitmaps.
  virtual const CMyDibSection2& Display() = 0;
  // The preview image (bytes red, green, blue, never mirrored). Under LockBitmaps.
  virtual const CMyDibSection2& Image() = 0;
  // The colour of preview pixel (px, py) before the adjustments; false when the session
  // has none to give.
  virtual bool ColourBefore(int32_t px, int32_t py, int32_t rgb[3]) = 0;
  // The content box of the preview in preview pixels; false when none was found.
  virtual bool FindContentBox(ContentBox* box) = 0;
  // Runs a re-processing pass at once with the present settings and crop, and returns
  // once it is over (messages sent to the dialog are served meanwhile).
  virtual void ReprocessAndWait() = 0;
  // Histogram bars and marks from the preview, and the histogram control repainted.
  virtual void RefreshHistogram() = 0;
};

// The main dialog's part in the pane's commands.
class PaneDialog {
 public:
  virtual ~PaneDialog() = default;
  virtual void UpdateToolbarState() = 0;
  // Width, height and data size of the image the crop would give.
  virtual void UpdateImageSizeReadout() = 0;
  virtual void UpdateOrientationIcon() = 0;
  // The paper-size box shows `documentSize` (auto-crop makes it custom).
  virtual void ShowPaperSize(int32_t documentSize) = 0;
  // The preview is zoomed in; ZoomUndo goes back one step.
  virtual bool Zoomed() = 0;
  virtual void ZoomUndo() = 0;
};

}  // namespace tanzelot
