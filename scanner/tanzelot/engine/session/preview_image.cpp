#include "scanner/tanzelot/engine/session/preview_image.h"

#include <new>
#include <utility>

namespace tanzelot {

constexpr int32_t kPreviewBits = 24;
constexpr int32_t kPreviewPixelBytes = kPreviewBits / 8;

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
  const int64_t bytes = int64_t{width} * height * kPreviewPixelBytes;
  if (bytes > kMaxPreviewImageBytes) return 1;
  try {
    session->previewPixels.assign(static_cast<size_t>(bytes), fill);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  image.stride = width * kPreviewPixelBytes;
  image.pixels = session->previewPixels.data();
  return 0;
}

}  // namespace tanzelot
