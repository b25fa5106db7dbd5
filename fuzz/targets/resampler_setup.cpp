// Sets the resampler up with arbitrary sizes, depths and modes, then pushes and pulls
// random lines in an arbitrary order, checking the protocol after every call and, for
// a whole small page, the result against the whole-image reference.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/filters/resample/wq_zoom_bilinear.h"
#include "scanner/tanzelot/engine/filters/resample/zoom_buffer_plan.h"
#include "tests/native/filters_resample/zoom_reference.h"
#include "fuzz/targets/fuzz_check.h"


namespace {

// Past the end of the data, Byte gives 0 and leaves pos_ alone, so even the shortest input yields
// defined setup values. The operation loop has to ask empty() itself, since endless zeros would
// decode as endless pushes.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Mostly small sizes, with zero, negatives, the 32-bit-sum limits and extremes.
int32_t Size(Input* in) {
  // One byte picks the kind and the next ones the value: 8 then 6 gives 65530 + 6 = 65536.
  // Exhausted data gives kind 0 and so size 0, which Setup must refuse.
  const uint8_t kind = in->Byte();
  switch (kind % 10) {
    case 0: return 0;
    case 1: return -1 - static_cast<int32_t>(in->Byte());
    case 2: return static_cast<int32_t>(in->Word() | 0x80000000u);  // negative, any
    case 7: return 1 + static_cast<int32_t>(((in->Byte() << 8) | in->Byte()) % 4096);
    case 8: return 65530 + static_cast<int32_t>(in->Byte() % 16);
    default: return 1 + static_cast<int32_t>(in->Byte() % 48);
  }
}

int32_t Bits(Input* in) {
  static const int32_t kDepths[] = {1, 8, 16, 24, 32, 48, 64, 0, 2, 12, -8, 0x54455854};
  // The top bit chooses between a depth derived from a scan format word and the table: 14 has it
  // clear, and 14 % 12 = 2 picks 16.
  const uint8_t pick = in->Byte();
  if (pick & 0x80) return tanzelot::ZoomBitsOfScanFormat(in->Word());
  return kDepths[pick % (sizeof(kDepths) / sizeof(kDepths[0]))];
}

int32_t Mode(Input* in) {
  const uint8_t pick = in->Byte();
  // 200 of the 256 byte values give mode 2, the next 50 spread over 0 to 4, and the last six take
  // an arbitrary word.
  if (pick < 200) return 2;
  if (pick < 250) return pick % 5;
  return static_cast<int32_t>(in->Word());
}

std::size_t LineBytes(int32_t pixels, int32_t bits) {
  // Rounds up to whole bytes: 9 pixels of 1 bit give (9 + 7) / 8 = 2. A negative width would
  // become a huge size_t, so this is called after Setup has accepted the sizes.
  return (static_cast<std::size_t>(pixels) * static_cast<std::size_t>(bits) + 7) / 8;
}

void FillRandom(uint32_t seed, std::vector<uint8_t>* bytes) {
  // A xorshift generator: the same seed gives the same line, so a failing input replays exactly.
  uint32_t x = seed * 2654435761u + 0x9E3779B9u;
  for (uint8_t& b : *bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in(data, size);
  const bool direct = in.Byte() & 1;
  const int32_t dw = Size(&in), dh = Size(&in), sw = Size(&in), sh = Size(&in);
  const int32_t bits = Bits(&in);
  const int32_t mode = Mode(&in);

  std::unique_ptr<tanzelot::WQ_Zoom> zoom;
  if (direct) {
    zoom.reset(new tanzelot::WQ_ZoomBilinear());
  } else {
    zoom.reset(new tanzelot::WQ_Zoom());
  }
  const int setup = zoom->Setup(dw, dh, sw, sh, bits, mode);
  CHECK(setup >= 0 && setup <= 3);
  const bool sizesOk = dw > 0 && dh > 0 && sw > 0 && sh > 0 && tanzelot::IsZoomBitDepth(bits);
  // This holds one way: bad sizes or a bad depth must give 2, but good ones may still be refused.
  if (!sizesOk) CHECK(setup == 2);
  if (setup != 0) {
    CHECK(zoom->LinesReady() == 0);
    CHECK(!zoom->IsActive());
    // The pointer is valid because null has its own status, 2. Eight bytes are enough, as both
    // calls must refuse.
    uint8_t probe[8] = {0};
    CHECK(zoom->PushLine(probe) == 3);
    CHECK(zoom->PullLine(probe) == 3);
    return 0;
  }
  CHECK(sizesOk);
  CHECK(zoom->IsActive() == (dw != sw || dh != sh));
  if (!direct) CHECK(zoom->Setup(dw, dh, sw, sh, bits, mode) == 3);

  const std::size_t inBytes = LineBytes(sw, bits);
  const std::size_t outBytes = LineBytes(dw, bits);
  const std::size_t longest = std::max(inBytes, outBytes);
  // Bounds the line data to about 4 MiB, within 8 to 600 operations: 192-byte lines would allow
  // 21845 and get 600, 524360-byte lines would allow 7 and get 8.
  const int maxOps = static_cast<int>(std::clamp<std::size_t>((std::size_t{1} << 22) / longest, 8, 600));

  // A small page is kept whole for the reference.
  const bool keep = static_cast<int64_t>(sw) * sh <= 4096 && static_cast<int64_t>(dw) * dh <= 4096;
  zoomtest::Image source;
  source.width = sw;
  source.height = sh;
  source.bits = bits;
  std::vector<uint8_t> result;

  int32_t pushes = 0, pulls = 0;
  for (int op = 0; op < maxOps && !in.empty(); ++op) {
    const uint8_t code = in.Byte();
    const int32_t ready = zoom->LinesReady();
    CHECK(ready >= 0 && ready <= dh - pulls);
    switch (code % 8) {
      case 0: case 1: case 2: case 3: {  // push a random line
        std::vector<uint8_t> line(inBytes);
        // op sits above the 8 bits of code, so a repeated code still gets a new seed.
        FillRandom(code | (static_cast<uint32_t>(op) << 8), &line);
        const int status = zoom->PushLine(line.data());
        // Ready lines must be drained before the next push, and a push beyond sh lines is refused.
        const bool accepted = ready == 0 && pushes < sh;
        CHECK(status == (accepted ? 0 : 3));
        if (accepted) {
          ++pushes;
          if (keep) source.bytes.insert(source.bytes.end(), line.begin(), line.end());
        } else {
          CHECK(zoom->LinesReady() == ready);
        }
        break;
      }
      case 4: case 5: case 6: {  // pull into a poisoned, guarded line
        std::vector<uint8_t> line(outBytes + 16, 0xA5);
        const int status = zoom->PullLine(line.data());
        CHECK(status == (ready > 0 ? 0 : 3));
        for (std::size_t i = outBytes; i < line.size(); ++i) CHECK(line[i] == 0xA5);
        if (status == 0) {
          ++pulls;
          if (keep) result.insert(result.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(outBytes));
        } else {
          // A refused pull must leave the whole line untouched, not just the guard.
          for (std::size_t i = 0; i < outBytes; ++i) CHECK(line[i] == 0xA5);
        }
        break;
      }
      default:  // null lines
        // Null must give 2 in any state, even where a valid line would get 3.
        CHECK(zoom->PushLine(nullptr) == 2);
        CHECK(zoom->PullLine(nullptr) == 2);
        CHECK(zoom->LinesReady() == ready);
        break;
    }
    // Once the last source line is in, all output still owed must be ready: with dh 10 and 7
    // pulled, 3 lines.
    if (pushes == sh) CHECK(pulls + zoom->LinesReady() == dh);
  }
  CHECK(pushes <= sh && pulls <= dh);
  if (keep && pulls == dh) {
    // The last output line must not come before the last source line. This also means source is
    // complete for the reference.
    CHECK(pushes == sh);
    CHECK(result == zoomtest::ReferenceResample(source, dw, dh).bytes);
  }
  zoom->Reset();
  CHECK(zoom->LinesReady() == 0 && !zoom->IsActive());
  return 0;
}
