#pragma once
// The session's 24-bit preview image: rows of width x 3 bytes without gaps, kept in
// session->previewPixels with session->preview.image describing it. Everything that
// makes or drops the image goes through these two, so the description and the storage
// never disagree.
#include <cstdint>

#include "scanner/tanzelot/engine/session/scan_session.h"

namespace tanzelot {

// The largest preview image the session keeps (a full page at 600 dpi fits).
constexpr int64_t kMaxPreviewImageBytes = int64_t{1} << 28;

// Bytes of a width x height preview at 24 bits, or -1 when a side is below 1 or the
// image would pass kMaxPreviewImageBytes. Each side is bounded before the two are
// multiplied: sides near 2^31 (from a cache file or a scan record) would overflow even
// a 64-bit product.
int64_t PreviewImageBytes(int32_t width, int32_t height);

// (Re)makes the image width x height at 24 bits, every byte `fill`. 2 (image dropped)
// for a width or height below 1; 1 when the pixels cannot be had, which leaves width,
// height and bits as asked and no pixels, so the preview services answer 3.
int MakePreviewImage(ScanSession* session, int32_t width, int32_t height, uint8_t fill);

// Frees the pixels; width, height, bits and stride become 0.
void FreePreviewImage(ScanSession* session);

}  // namespace tanzelot
