#include "scanner/tanzelot/ui/pane/wq_pane_preview_win.h"

#include "scanner/tanzelot/engine/session/scan_session.h"

namespace tanzelot {
namespace {

// The pixel colour service's record: x and y in, eight words out (red, green, blue first).
constexpr int kPixelRecordWords = 10;
constexpr int kPixelOutputFirst = 2;

}  // namespace

bool WqPanePreview::ColourBefore(int32_t px, int32_t py, int32_t rgb[3]) {
  ScanSession* session = session_ ? session_() : nullptr;
  if (session == nullptr) return false;
  int32_t record[kPixelRecordWords] = {px, py};
  if (PreviewService(session, preview_service::kPixelColour, record, sizeof record) != 0) return false;
  for (int c = 0; c < 3; ++c) rgb[c] = record[kPixelOutputFirst + c];
  return true;
}

bool WqPanePreview::FindContentBox(ContentBox* box) {
  ScanSession* session = session_ ? session_() : nullptr;
  if (session == nullptr) return false;
  // Four ints, left, top, right, bottom: the layout of the pane's ContentBox.
  static_assert(sizeof(ContentBox) == 4 * sizeof(int32_t));
  int32_t found[4] = {};
  if (PreviewService(session, preview_service::kContentBox, found, sizeof found) != 0) return false;
  *box = ContentBox{found[0], found[1], found[2], found[3]};
  return true;
}

void WqPanePreview::ReprocessAndWait() {
  preview_->RequestReprocess(0);
  preview_->WaitForReprocess();
}

void WqPanePreview::RefreshHistogram() {
  preview_->UpdateHistogramDisplay();
  preview_->InvalidateHistogram();
}

}  // namespace tanzelot
