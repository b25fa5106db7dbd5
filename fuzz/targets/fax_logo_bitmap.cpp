// Feeds arbitrary bytes as a logo file to the BMP check and places what it accepts on
// the printed page and on the preview: no crash, and an accepted logo has its header,
// colour table and every pixel row inside the block handed to the drawing calls.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fax/coverprint/logo_bitmap.h"
#include "fax/coverprint/logo_preview.h"
#include "fax/coverprint/print_layout.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int zoom = in.ConsumeIntegral<std::int16_t>();
  const int x = in.ConsumeIntegral<std::int16_t>();
  const int y = in.ConsumeIntegral<std::int16_t>();
  const int outlineWidth = in.ConsumeIntegralInRange<int>(-10, 2000);
  const int outlineHeight = in.ConsumeIntegralInRange<int>(-10, 2000);
  const int largest = in.ConsumeIntegralInRange<int>(0, 1000);
  const std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();

  const auto logo = fax::CheckLogoBitmap(file.data(), file.size());
  if (!logo) return 0;
  CHECK(logo->block.size() + 14 == file.size());
  CHECK(logo->pixelOffset >= 40);
  CHECK(logo->pixelOffset + logo->imageSize == logo->block.size());
  CHECK(logo->width > 0 && logo->height > 0);
  const std::uint64_t rows = fax::BitmapStride(static_cast<std::uint64_t>(logo->width),
                                               static_cast<std::uint64_t>(logo->bitsPerPixel)) *
                             static_cast<std::uint64_t>(logo->height);
  CHECK(rows <= logo->imageSize);
  // Read every byte the drawing would read, so ASan sees any that lies outside.
  unsigned sum = 0;
  for (std::size_t i = logo->pixelOffset; i < logo->pixelOffset + rows; ++i) sum += logo->block[i];
  (void)sum;

  const fax::PrintPage page = fax::A4PrintPage(zoom & 1 ? 1 : 2);
  const fax::CoverRect printed = fax::PrintedLogo(page, logo->width, logo->height, zoom, x, y);
  CHECK(printed.width() >= 0 && printed.height() >= 0);

  fax::LogoPreviewInput preview{{5, 5, 5 + outlineWidth, 5 + outlineHeight}, logo->width, logo->height, zoom, zoom,
                                largest, x, y};
  const fax::LogoPreview placed = fax::PlaceLogoPreview(preview);
  CHECK(placed.sourceWidth >= 0 && placed.sourceWidth <= logo->width);
  CHECK(placed.sourceHeight >= 0 && placed.sourceHeight <= logo->height);
  return 0;
}
