#pragma once
// What the preview needs of the main scan dialog: its window, where the image is drawn,
// the crop frame, the pane the preview is fitted to and the adjustment panel's
// histogram. The data source answers from its main dialog; tests from a stand-in.
#include <windows.h>

#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/uistate/crop_rect.h"

namespace tanzelot {

// The adjustment panel's histogram control.
constexpr int kHistogramControlId = 2037;

class PreviewMainView {
 public:
  virtual ~PreviewMainView() = default;
  // The main dialog's window; null while it has none.
  virtual HWND Window() = 0;
  // The preview image inside Window(), client coordinates.
  virtual RECT ImageRect() = 0;
  // The whole preview pane inside Window(), client coordinates.
  virtual RECT PreviewPaneRect() = 0;
  virtual CropRect GetCropRect() = 0;
  virtual void SetCropRect(const CropRect& rect) = 0;
  // The window holding the histogram control kHistogramControlId; null when none.
  virtual HWND HistogramParent() = 0;
};

}  // namespace tanzelot
