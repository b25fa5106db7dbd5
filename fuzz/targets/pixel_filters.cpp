// Drives the per-pixel filters with arbitrary formats, widths, thresholds, whitening
// levels and HSL settings, and checks what must hold for every input: no write outside
// the line, in-place conversion equal to conversion between two buffers, and the
// documented acceptance of parameters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/filters/pixel/error_diffusion.h"
#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"
#include "scanner/tanzelot/engine/filters/pixel/line_format.h"
#include "scanner/tanzelot/engine/filters/pixel/whitening_filter.h"
#include "fuzz/targets/fuzz_check.h"


namespace {

// Checks line conversion, error diffusion, whitening and the HSL filter, one of them per input:
// the first byte picks it and the following bytes set its parameters. Each test works out the
// expected status from those parameters and compares it with the one returned, so refusals are
// tested as strictly as successes. Pixel lines sit between guard bytes and are filled from
// whatever input remains, which is why the parameters are read first.
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 32;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The cast to int16_t extends the sign, so bytes FF FF give -1 and the range is -32768 to 32767.
  int32_t Int16() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // What is left becomes pixel data, repeated to fill the line.
  void Fill(uint8_t* out, size_t bytes) {
    // Three bytes a b c left over fill a line of five as a b c a b. The position does not advance,
    // and the outer test keeps the modulus from being zero.
    for (size_t i = 0; i < bytes; ++i) out[i] = pos_ < size_ ? data_[pos_ + i % (size_ - pos_)] : 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A line with guards on both sides.
struct Line {
  // The size must stay the exact payload length, because GuardsIntact finds the right guard from
  // it. With 0 bytes the two guards touch and data() still points into the storage.
  explicit Line(size_t bytes) : size(bytes), storage(bytes + 2 * kGuardBytes, kGuard) {}
  uint8_t* data() { return storage.data() + kGuardBytes; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuardBytes; ++i) {
      if (storage[i] != kGuard || storage[kGuardBytes + size + i] != kGuard) return false;
    }
    return true;
  }
  size_t size;
  std::vector<uint8_t> storage;
};

int32_t PickFormat(uint8_t b) {
  const int32_t kFormats[] = {1, 8, 16, 24, 48, 0, 32, -24};
  return kFormats[b % 8];
}

void FuzzConversion(Input& in) {
  const int32_t to = PickFormat(in.Byte());
  const int32_t from = PickFormat(in.Byte());
  // The remainder keeps the sign, giving -599 to 599, so negative widths are tried as well.
  const int32_t width = in.Int16() % 600;
  const int32_t threshold = in.Int32();
  const bool convertible = tanzelot::CanConvertLineFormat(to, from);

  // Depths of 0 and -24 have no line size of their own, so their buffers are sized as if for 8
  // bits.
  const size_t srcBytes = tanzelot::LineFormatBytes(from > 0 ? from : 8, width);
  const size_t dstBytes = tanzelot::LineFormatBytes(to > 0 ? to : 8, width);
  Line src(srcBytes);
  in.Fill(src.data(), srcBytes);
  Line dst(dstBytes);
  const int status = tanzelot::ConvertLineFormat(to, width, dst.data(), src.data(), from, threshold);
  CHECK(status == ((convertible && width >= 0) ? 0 : 2));
  CHECK(src.GuardsIntact() && dst.GuardsIntact());
  if (status != 0) return;

  // The same conversion in one shared buffer.
  Line shared(srcBytes > dstBytes ? srcBytes : dstBytes);
  // The buffer takes the larger of the two sizes because a converted line can outgrow its source,
  // as when 10 bytes become 30.
  std::memcpy(shared.data(), src.data(), srcBytes);
  CHECK(tanzelot::ConvertLineFormat(to, width, shared.data(), shared.data(), from, threshold) == 0);
  CHECK(shared.GuardsIntact());
  // dst started as 0xA5 and shared as source bytes, so they match reliably only if each output
  // byte is written in full, unused bits of the last one included. Source bytes left beyond
  // dstBytes are not compared.
  CHECK(std::memcmp(shared.data(), dst.data(), dstBytes) == 0);
}

void FuzzDiffusion(Input& in) {
  const int32_t width = in.Int16() % 600;
  const int32_t level = in.Int32();
  int32_t acc = in.Int32();
  const size_t srcBytes = width > 0 ? static_cast<size_t>(width) : 0;
  Line src(srcBytes);
  in.Fill(src.data(), srcBytes);
  // One bit per pixel, rounded up: 10 pixels take 2 bytes. A negative width leaves both lines
  // empty and must return 2.
  Line dst((srcBytes + 7) / 8);
  const int status = tanzelot::ErrorDiffuseLine(width, dst.data(), src.data(), level, &acc);
  CHECK(status == (width >= 0 ? 0 : 2));
  CHECK(dst.GuardsIntact());
}

void FuzzWhitening(Input& in) {
  tanzelot::WhiteningParams p;
  p.level = static_cast<int8_t>(in.Byte());
  p.bits = PickFormat(in.Byte());
  p.pixelsPerLine = in.Int16();
  p.lines = in.Int16();
  p.bytesPerLine = in.Int16();
  // The level comes from a signed byte and so can pass both ends of 1 to 100. A line may have
  // padding but not too few bytes: 100 pixels at 24 bits need bytesPerLine of at least 300.
  const bool valid = p.level >= 1 && p.level <= 100 && (p.bits == 8 || p.bits == 24) &&
                     p.pixelsPerLine > 0 && p.lines > 0 && p.bytesPerLine > 0 &&
                     int64_t{p.pixelsPerLine} * (p.bits / 8) <= p.bytesPerLine;
  tanzelot::WhiteningFilterHandle filter;
  const int status = tanzelot::CreateWhiteningFilter(p, &filter);
  CHECK(status == (valid ? 0 : 3));
  CHECK((filter != nullptr) == valid);
  if (!valid) return;

  const size_t bytes = static_cast<size_t>(p.bytesPerLine);
  Line line(bytes);
  in.Fill(line.data(), bytes);
  const std::vector<uint8_t> before(line.data(), line.data() + bytes);
  // The order matters: the line is handed in, must be reported ready, and is then fetched back
  // into the same buffer. That overwrites the input, so the copy in before is taken first.
  CHECK(tanzelot::ProcessWhiteningLine(filter.get(), line.data()) == 0);
  CHECK(tanzelot::WhiteningLineReady(filter.get()) == 1);
  CHECK(tanzelot::TakeWhiteningLine(filter.get(), line.data()) == 0);
  CHECK(line.GuardsIntact());
  const size_t pixelBytes = static_cast<size_t>(p.pixelsPerLine) * (p.bits / 8);
  for (size_t i = 0; i < bytes; ++i) {
    // A byte either stays or becomes white; padding always stays.
    CHECK(line.data()[i] == before[i] || (i < pixelBytes && line.data()[i] == 255));
  }
}

void FuzzHsl(Input& in) {
  tanzelot::HslFilterParams p;
  p.hue = in.Int16() % 200;
  p.saturation = static_cast<int8_t>(in.Byte());
  p.lightness = static_cast<int8_t>(in.Byte());
  p.bits = PickFormat(in.Byte());
  p.pixelsPerLine = in.Int16();
  p.lines = in.Int16();
  p.bytesPerLine = in.Int16();
  // All three settings at zero must be refused although each is within its range; a lightness of 1
  // alone gets past this condition.
  const bool valid = !(p.hue == 0 && p.saturation == 0 && p.lightness == 0) &&
                     p.hue >= -180 && p.hue <= 180 && p.saturation >= -100 &&
                     p.saturation <= 100 && p.lightness >= -100 && p.lightness <= 100 &&
                     p.bits == 24 && p.pixelsPerLine > 0 && p.lines > 0 && p.bytesPerLine > 0 &&
                     int64_t{p.pixelsPerLine} * 3 <= p.bytesPerLine;
  tanzelot::HslFilterHandle filter;
  const int status = tanzelot::CreateHslFilter(p, &filter);
  CHECK(status == (valid ? 0 : 3));
  CHECK((filter != nullptr) == valid);
  if (!valid) return;

  const size_t bytes = static_cast<size_t>(p.bytesPerLine);
  Line line(bytes);
  in.Fill(line.data(), bytes);
  const std::vector<uint8_t> before(line.data(), line.data() + bytes);
  CHECK(tanzelot::ApplyHslFilter(filter.get(), line.data()) == 0);
  CHECK(line.GuardsIntact());
  const size_t pixelBytes = static_cast<size_t>(p.pixelsPerLine) * 3;
  // Padding after the last pixel must come back unchanged; with no padding the length is 0 and the
  // comparison holds.
  CHECK(std::memcmp(line.data() + pixelBytes, before.data() + pixelBytes, bytes - pixelBytes) == 0);
  // A grey pixel stays grey when only hue and saturation change.
  if (p.lightness == 0) {
    for (size_t i = 0; i < pixelBytes; i += 3) {
      if (before[i] == before[i + 1] && before[i + 1] == before[i + 2]) {
        CHECK(line.data()[i] == before[i] && line.data()[i + 1] == before[i] &&
              line.data()[i + 2] == before[i]);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  switch (in.Byte() % 4) {
    case 0: FuzzConversion(in); break;
    case 1: FuzzDiffusion(in); break;
    case 2: FuzzWhitening(in); break;
    default: FuzzHsl(in); break;
  }
  return 0;
}
