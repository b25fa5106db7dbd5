#pragma once
// What saving and restoring the dialog state needs from the main dialog and its preview,
// so that the engine side knows neither: the dialog implements it, tests fake it.
#include <cstdint>

#include "scanner/tanzelot/engine/uistate/crop_rect.h"

namespace tanzelot {

// The area of the current preview on the glass, in millimetres.
struct PreviewArea {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// The preview pane's size in pixels.
struct PaneSize {
  int32_t width = 0;
  int32_t height = 0;
};

class UiStateHost {
 public:
  virtual ~UiStateHost() = default;

  // Both the main dialog and the adjustment panel have their windows.
  virtual bool DialogWindowsExist() const = 0;

  virtual CropRect GetCropRect() const = 0;
  virtual void SetCropRect(const CropRect& crop) = 0;
  virtual PaneSize PreviewPaneSize() const = 0;
  virtual PreviewArea CurrentPreviewArea() const = 0;

  virtual bool PreviewPresent() const = 0;
  // The preview shows a zoomed part of the area (zoom depth above 0).
  virtual bool PreviewZoomed() const = 0;
  virtual void MarkPreviewPresent() = 0;
  virtual void UpdateHistogramDisplay() = 0;
};

}  // namespace tanzelot
