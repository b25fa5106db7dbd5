#pragma once
// The crop rectangle across zooming: it is always held relative to the area the preview
// shows, in the orientation shown, so zooming in and out moves it between areas.
#include "scanner/tanzelot/engine/uistate/crop_rect.h"
#include "scanner/tanzelot/engine/uistate/ui_state_host.h"

namespace tanzelot {

// Zooming into the crop: the new preview shows exactly the old crop, all of it selected.
CropRect CropAfterZoomIn(const CropRect& crop);

// A new preview of the whole area while zoomed: the crop (no crop: all of the zoomed
// area) in the coordinates of the whole scanner area, whose width is `fullWidth`.
CropRect CropForWholeAreaPreview(const CropRect& crop, const PreviewArea& zoomed, bool mirrored, double fullWidth);

// Zoom undo, first half: the crop shown on the zoomed preview (no crop: all of it) in
// document coordinates, unmirrored.
CropRect CropToDocument(const CropRect& crop, const PreviewArea& zoomed, bool mirrored);

// Zoom undo, second half: a document crop in the coordinates the restored preview shows;
// no crop stays no crop.
CropRect CropFromDocument(const CropRect& crop, const PreviewArea& restored, bool mirrored);
// The same for a new preview of the whole scanner area (from (0, 0), `fullWidth` wide).
CropRect CropOnWholeArea(const CropRect& crop, bool mirrored, double fullWidth);

}  // namespace tanzelot
