#pragma once
// A 3x3 convolution over a stream of lines that keeps only three lines in memory.
// Line n can be filtered once line n + 1 is stored; the last push makes the last two
// lines available together, so a ring delivers exactly as many lines as it is given.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tanzelot {

// Results of the ring and sharpness operations. These are filter results, not status
// codes of the data source: the stage turns them into status codes (MapFilterStatus).
namespace ring_status {
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kWrongState = 3;  // also "value out of range" for the sharpness set-up
}  // namespace ring_status

// Nine weights in row order (above-left, above, above-right, left, centre, right,
// below-left, below, below-right), then the divisor.
struct ConvolutionKernel {
  int32_t weights[9];
  int32_t divisor;
};
static_assert(sizeof(ConvolutionKernel) == 40, "kernel record is ten int32");

// Bound on the sum of the scaled weights' magnitudes: 255 times it must fit an int32,
// so every multiply-add of a line stays in 32-bit arithmetic.
constexpr int64_t kMaxKernelMagnitude = (int64_t{1} << 23);

struct ConvolutionRing {
  int32_t width = 0;
  int32_t lines = 0;
  int32_t bits = 0;          // 8 or 24
  int32_t bytesPerLine = 0;  // (width x bits + 7) / 8
  int32_t pushed = 0;        // lines stored so far
  int32_t ready = 0;         // 0 none, 1 one line can be filtered, 2 the last two lines
  int32_t filtered = 0;      // lines delivered so far
  int32_t kernel[9] = {};    // scaled so that the weights sum to 256
  std::unique_ptr<uint8_t[]> rows[3];  // line k lives in row k mod 3

  bool HasRows() const { return rows[0] != nullptr; }
};

// Scales a kernel to a sum of 256: with a divisor other than 256 each outer weight
// becomes w x 256 / divisor (truncated toward zero) and the centre takes the rest; a
// divisor of 256 keeps the weights as given. Refuses (2) a divisor of 0 and weights
// whose magnitudes exceed kMaxKernelMagnitude.
int ScaleKernel(const ConvolutionKernel& kernel, int32_t scaled[9]);

// Sets the ring up for one image; releases whatever rows it held first. 2 for
// width < 1, lines < 1, bits other than 8 and 24, a line longer than an int32 can count
// or a kernel ScaleKernel refuses; 1 when the rows cannot be allocated. A failure leaves
// the ring empty.
int SetupRing(int32_t width, int32_t bits, int32_t lines, ConvolutionRing* ring,
              const ConvolutionKernel& kernel);

// Stores the next line (bytesPerLine bytes of `line`, which holds lineBytes). 3 when all
// lines were pushed or a line waits to be filtered; 2 for a short or missing buffer.
int PushRingLine(const uint8_t* line, size_t lineBytes, ConvolutionRing* ring);

// Writes the next filtered line (bytesPerLine bytes) into `out`, which holds outBytes.
// 3 when every line was delivered or none is ready; 2 for a short or missing buffer.
int FilterRingLine(uint8_t* out, size_t outBytes, ConvolutionRing* ring);

// Releases the rows and returns the ring to its empty state (harmless when empty).
void FreeRing(ConvolutionRing* ring);

// One filtered line through a ring, for a stage that produces its input on demand:
// while no line is ready, `produce(buffer)` writes the next input line into `buffer`
// and it is pushed; then the next filtered line is written into the same buffer. The
// ring's last two lines come without producing, so the producer is asked for exactly
// `lines` lines over the whole image. A failing producer's status is returned as is.
template <class Produce>
int PullRingLine(ConvolutionRing* ring, uint8_t* buffer, size_t bufferBytes,
                 Produce&& produce) {
  if (ring == nullptr) return ring_status::kBadArgument;
  while (ring->ready == 0) {
    if (ring->pushed >= ring->lines) return ring_status::kWrongState;
    const int produced = produce(buffer);
    if (produced != 0) return produced;
    const int pushedStatus = PushRingLine(buffer, bufferBytes, ring);
    if (pushedStatus != ring_status::kOk) return pushedStatus;
  }
  return FilterRingLine(buffer, bufferBytes, ring);
}

}  // namespace tanzelot
