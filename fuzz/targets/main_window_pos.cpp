// Feeds arbitrary stored texts and window and screen sizes to the main dialog's window
// placement, and checks what every answer must be: a position that reads back the same
// from its own text and lies in the reachable area, computed here in 64 bits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "scanner/tanzelot/ui/main/window_position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first twelve bytes give the sizes, the rest is the stored text.
  int32_t sizes[3] = {600, 1024, 768};
  if (size >= sizeof sizes) {
    std::memcpy(sizes, data, sizeof sizes);
    data += sizeof sizes;
    size -= sizeof sizes;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<tanzelot::WindowPoint> parsed = tanzelot::ParseWindowPos(text);
  if (parsed) {
    CHECK(text.find(',') != std::string_view::npos);
    CHECK(text.find(',') == text.rfind(','));
    const std::optional<tanzelot::WindowPoint> again = tanzelot::ParseWindowPos(tanzelot::FormatWindowPos(*parsed));
    CHECK(again && again->x == parsed->x && again->y == parsed->y);
  }

  const std::optional<tanzelot::WindowPoint> placed = tanzelot::PlaceMainWindow(text, sizes[0], sizes[1], sizes[2]);
  CHECK(!placed || parsed);
  if (placed) {
    const int64_t x = placed->x, y = placed->y;
    CHECK(x < int64_t{sizes[1]} - 32 && y < int64_t{sizes[2]} - 32 && x + sizes[0] >= 33 && y >= -9);
  }
  return 0;
}
