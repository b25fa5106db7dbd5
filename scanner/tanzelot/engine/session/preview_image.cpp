/*
 * Makes and frees the session's preview pixels together with the description that points into
 * them. A new image always starts by freeing the old one, so a failure leaves no pixels, and the
 * pixel pointer is set only once the storage exists.
 */
#include "scanner/tanzelot/engine/session/preview_image.h"

#include <new>
#include <utility>

namespace tanzelot {

constexpr int32_t kPreviewBits = 24;
constexpr int32_t kPreviewPixelBytes = kPreviewBits / 8;

int64_t PreviewImageBytes(int32_t width, int32_t height) {
  // 2^28 / 3 gives 89478485 pixels as the longest side, which also keeps the int32 stride of
  // MakePreviewImage from overflowing.
  constexpr int64_t kMaxSide = kMaxPreviewImageBytes / kPreviewPixelBytes;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return -1;
  const int64_t bytes = int64_t{width} * height * kPreviewPixelBytes;  // below 2^56 here
  return bytes <= kMaxPreviewImageBytes ? bytes : -1;
}

void FreePreviewImage(ScanSession* session) {
  if (session == nullptr) return;
  // swap, not clear: the pixels of a large preview go back at once.
  std::vector<uint8_t>().swap(session->previewPixels);
  session->preview.image = PreviewImage{};
}

int MakePreviewImage(ScanSession* session, int32_t width, int32_t height, uint8_t fill) {
  if (session == nullptr) return 2;
  FreePreviewImage(session);
  if (width < 1 || height < 1) return 2;
  PreviewImage& image = session->preview.image;
  image.width = width;
  image.height = height;
  image.bits = kPreviewBits;
  const int64_t bytes = PreviewImageBytes(width, height);
  if (bytes < 0) return 1;
  try {
    session->previewPixels.assign(static_cast<size_t>(bytes), fill);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  image.stride = width * kPreviewPixelBytes;
  // This pointer is valid only until previewPixels is resized or swapped.
  image.pixels = session->previewPixels.data();
  return 0;
}

}  // namespace tanzelot
