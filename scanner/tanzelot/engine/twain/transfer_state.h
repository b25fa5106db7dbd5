#pragma once
// What the image transfers keep between their triplets.
#include <cstdint>
#include <memory>
#include <vector>

namespace tanzelot {

class WQ_MemBuffer;

// The page as scan callback 115 describes it.
struct ImageInformation {
  int32_t scanFormat = 0;
  int32_t width = 0;    // scanner pixels per row
  int32_t height = 0;   // scanner rows
  int32_t bits = 0;     // 1, 8, 16, 24 or 48
  int32_t dpi = 0;
  int32_t flags = 0;    // the orientation 0-7; bit 2: turned by 90 or 270 degrees

  bool Turned() const { return (flags & 4) != 0; }
  int32_t HostWidth() const { return Turned() ? height : width; }
  int32_t HostHeight() const { return Turned() ? width : height; }
};
static_assert(sizeof(ImageInformation) == 24, "scan callback 115 fills six ints");

struct TransferState {
  TransferState();
  ~TransferState();
  TransferState(const TransferState&) = delete;
  TransferState& operator=(const TransferState&) = delete;

  // Between the strips of a memory transfer.
  bool memoryActive = false;      // a page is under way (the first strip was served)
  bool memoryHoldsScanner = false;  // the scanner access lock is held for it
  bool stripMode = false;         // rows longer than 65532 bytes go out in parts
  ImageInformation info;
  int64_t imageRows = 0;
  int64_t imageBytes = 0;
  int64_t rowsDone = 0;
  int64_t bytesDone = 0;
  std::vector<uint8_t> rowBuffer;  // strip mode: the current row
  int64_t bytesLeft = 0;           // of the current row
  int64_t columnOffset = 0;        // pixels of the current row already sent
  std::unique_ptr<WQ_MemBuffer> store;
  void* sourceBuffer = nullptr;     // a strip buffer the host asked the source to own (locked while it lives)
  uint32_t sourceBufferBytes = 0;  // the page of a turned memory transfer, or of a file transfer

  bool transferRunning = false;   // a transfer triplet is running (its pumps may re-enter)
};

}  // namespace tanzelot
