// libFuzzer target: arbitrary bytes as a BMP file and as a device simulator trace, the
// two inputs of the image checker. Neither may crash it; a file it accepts must hold
// every row it claims, and a 24-bit picture written back must read as the same colours.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "testbed/imagecheck/bmp_file.h"
#include "testbed/imagecheck/image_check.h"
#include "testbed/imagecheck/trace_windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imagecheck::BmpImage image;
  std::string error;
  const bool read = imagecheck::ReadBmp(data, size, &image, &error);
  CHECK(read || !error.empty());
  if (read) {
    CHECK(image.width > 0 && image.height > 0);
    CHECK(image.rows.size() == image.stride() * static_cast<size_t>(image.height));
    CHECK(image.palette.size() == static_cast<size_t>(imagecheck::PaletteEntriesFor(image.bits)));
    // The last pixel reads inside the rows.
    (void)image.ColourAt(image.width - 1, image.height - 1);
    if (image.bits == 24 && image.stride() * static_cast<size_t>(image.height) <= (size_t{1} << 20)) {
      const std::vector<uint8_t> again =
          imagecheck::MakeBmp(image.width, image.height, 24, 150, image.rows.data(), image.stride(), false);
      imagecheck::BmpImage back;
      CHECK(imagecheck::ReadBmp(again.data(), again.size(), &back, &error));
      for (int32_t y = 0; y < image.height; y += 1 + image.height / 8) {
        for (int32_t x = 0; x < image.width; x += 1 + image.width / 8) CHECK(back.ColourAt(x, y) == image.ColourAt(x, y));
      }
    }
  }

  const std::vector<devicesim::Window> windows =
      imagecheck::WindowsOfTrace(std::string(reinterpret_cast<const char*>(data), size));
  for (size_t i = 0; i < windows.size() && i < 16; ++i) {
    int page = -1;
    if (imagecheck::DefaultPageOf(windows, i, &page)) CHECK(page >= 0 && static_cast<size_t>(page) <= i + 1);
  }
  // A small accepted picture against a parsed window: any answer, no crash.
  if (read && !windows.empty() && static_cast<size_t>(image.width) * image.height <= 4096) {
    (void)imagecheck::CheckImage(image, windows.back(), 0, static_cast<int>(size % 8));
  }
  return 0;
}
