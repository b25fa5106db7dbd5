// Random kernels, divisors, widths, depths and line counts through a convolution ring
// (set-up, pushes and filters in a random order), then a random small image through
// the auto-crop detectors. Any crash, sanitizer report or broken invariant is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/convolution/sharpness.h"

namespace {

// Once the input runs out, Byte gives 0, so every value can still be drawn and a short input stays
// valid.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Int32() {
    uint32_t v = 0;
    // Built in unsigned arithmetic, high byte first, so the shifts cannot overflow: 0, 0, 1, 2
    // gives 258.
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<int32_t>(v);
  }
  // Small values most of the time, any int32 sometimes.
  int32_t Size(int32_t small) {
    // Of 256 picks, 230 give 0 to small, 20 give 0 down to -255 and 6 give any int32. Size(64)
    // with the bytes 10 and 200 gives 200 % 65 = 5.
    const uint8_t pick = Byte();
    if (pick < 230) return static_cast<int32_t>(Byte()) % (small + 1);
    if (pick < 250) return -static_cast<int32_t>(Byte());
    return Int32();
  }
  size_t Left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Unlike assert, this still stops the run when NDEBUG is defined.
void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzRing(Input& in) {
  tanzelot::ConvolutionKernel kernel{};
  // One byte steers both weights and divisor. Kind 5 is below 128, so the weights are signed
  // bytes, and 5 % 4 = 1 draws the divisor as a full int32. Remainders 2 and 3 draw a signed byte,
  // which may be zero or negative.
  const uint8_t kernelKind = in.Byte();
  for (int32_t& w : kernel.weights) w = kernelKind < 128 ? static_cast<int8_t>(in.Byte()) : in.Int32();
  kernel.divisor = kernelKind % 4 == 0 ? 256 : (kernelKind % 4 == 1 ? in.Int32() : static_cast<int8_t>(in.Byte()));
  int32_t width = in.Size(64);
  const int32_t bits = in.Byte() % 4 == 0 ? in.Size(48) : ((in.Byte() & 1) ? 24 : 8);
  const int32_t lines = in.Size(40);
  // Keep the rows within what the sanitizer's allocator will hand out.
  if (width > (1 << 20)) width = 1 << 20;

  tanzelot::ConvolutionRing ring;
  int status;
  if (in.Byte() & 1) {
    // The remainder keeps the sign, so the first value runs from -4 to 4 and values below zero are
    // tried too.
    status = tanzelot::SetupSharpness({static_cast<int8_t>(in.Byte()) % 5, bits, width, lines, width}, &ring);
  } else {
    status = tanzelot::SetupRing(width, bits, lines, &ring, kernel);
  }
  // A refused set-up must leave no rows behind, which is why this path returns without FreeRing.
  if (status != 0) {
    Check(!ring.HasRows());
    return;
  }
  const size_t lineBytes = static_cast<size_t>(ring.bytesPerLine);
  // The extra byte keeps the longer offer below inside the buffer.
  std::vector<uint8_t> line(lineBytes + 1);
  int32_t outputs = 0;
  // Each pass uses up at least the operation byte, so the loop ends with the input.
  while (in.Left() > 0) {
    const uint8_t op = in.Byte();
    for (uint8_t& b : line) b = in.Byte();
    // Bit 0x40 offers one byte too few, otherwise one too many: rows of 24 bytes are offered as 23
    // or 25.
    const size_t offered = (op & 0x40) ? lineBytes - (lineBytes > 0 ? 1 : 0) : lineBytes + 1;
    if (op & 1) {
      const int32_t before = ring.pushed;
      const int pushed = tanzelot::PushRingLine(line.data(), offered, &ring);
      // An accepted line advances the count by exactly one; a refused one must leave it unchanged.
      Check(pushed == 0 ? ring.pushed == before + 1 : ring.pushed == before);
    } else {
      const int filtered = tanzelot::FilterRingLine(line.data(), offered, &ring);
      if (filtered == 0) ++outputs;
    }
    // The ring may not give more lines than it took, nor take more than it was set up for.
    Check(outputs <= ring.pushed && ring.pushed <= ring.lines);
    Check(ring.ready >= 0 && ring.ready <= 2);
  }
  tanzelot::FreeRing(&ring);
}

void FuzzAutoCrop(Input& in) {
  const int32_t width = in.Byte() % 48 + 1;
  const int32_t height = in.Byte() % 48 + 1;
  const int32_t bits = in.Byte() % 8 == 0 ? 8 : 24;
  const int32_t padding = in.Byte() % 4;
  const bool bottomUp = in.Byte() & 1;
  // Three bytes per pixel are reserved even at 8 bits, so the rows fit both depths. Width 10 with
  // padding 3 gives a stride of 33.
  const size_t stride = static_cast<size_t>(width) * 3 + static_cast<size_t>(padding);
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
  // A few painted rectangles on white, then raw bytes where the input lasts.
  std::memset(pixels.data(), 255, pixels.size());
  for (size_t i = 0; i < pixels.size() && in.Left() > 0; ++i) {
    const uint8_t b = in.Byte();
    // Bytes of 64 and above leave the pixel byte white; lower ones paint 0 to 252 in steps of 4.
    if (b < 64) pixels[i] = static_cast<uint8_t>(b * 4);
  }
  tanzelot::CropImage image{pixels.data(), width, height, bits, static_cast<int32_t>(stride)};
  if (bottomUp) {
    // The first row is the last in memory and the stride runs backwards: with 4 rows of 33 bytes
    // it starts at offset 99, and the walk ends at 0.
    image.pixels = pixels.data() + stride * static_cast<size_t>(height - 1);
    image.stride = -image.stride;
  }
  tanzelot::ContentBox box{};
  const int status = tanzelot::AutoCropBox(image, &box);
  Check(status == 0 || status == tanzelot::kContentNotFound);
  if (status != 0) {
    // When nothing is found, the box must still be all zero.
    Check(box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0);
    return;
  }
  Check(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // The lowest bit of the first byte picks the target; the rest of the input belongs to it.
  if (in.Byte() & 1) {
    FuzzAutoCrop(in);
  } else {
    FuzzRing(in);
  }
  return 0;
}
