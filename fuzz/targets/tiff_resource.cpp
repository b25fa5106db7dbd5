// Feeds arbitrary bytes to the reading of the resource library's TIFF pictures, as the
// picture loader does, and checks what must hold for any input: the result is 0 or 4,
// a refused file leaves the info at 0, and an accepted one has every row the copy
// reads inside the data, which is then converted as the loader converts it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "scanner/tanzelot/ui/dib/dib_pixels.h"
#include "scanner/tanzelot/ui/dib/tiff_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tanzelot::TiffImageInfo info;
  const int result = tanzelot::ParseTiff(data, size, &info);
  CHECK(result == 0 || result == 4);
  if (result != 0) {
    static const tanzelot::TiffImageInfo kEmpty{};
    CHECK(std::memcmp(&info, &kEmpty, sizeof(info)) == 0);
    return 0;
  }
  CHECK(info.compression == 1);
  const bool colour = info.samplesPerPixel == 3 || info.samplesPerPixel == 4;
  CHECK(!colour || info.bitsPerPixel == 8 * info.samplesPerPixel);
  if (!colour || info.height <= 0 || !tanzelot::DibSizeAccepted(info.bitsPerPixel, info.height, info.width)) {
    return 0;
  }
  const uint64_t rowBytes = tanzelot::TiffRowBytes(info);
  const uint64_t strip = static_cast<uint32_t>(info.stripOffset);
  CHECK(strip + rowBytes * static_cast<uint64_t>(info.height) <= size);
  // The rows into a bitmap of that size, as the loader does (kept small for speed).
  if (static_cast<uint64_t>(tanzelot::DibStride(info.width, info.bitsPerPixel)) * info.height > (1u << 22)) return 0;
  std::vector<uint8_t> memory(static_cast<size_t>(tanzelot::DibStride(info.width, info.bitsPerPixel)) * info.height);
  const tanzelot::DibPixels dib{memory.data(), info.width, info.height, info.bitsPerPixel};
  for (int32_t i = 0; i < info.height; ++i) {
    CHECK(tanzelot::ConvertTiffRow(data + strip + rowBytes * i, tanzelot::DibLineAddress(dib, i, 0), info.width,
                                   info.samplesPerPixel));
  }
  return 0;
}
