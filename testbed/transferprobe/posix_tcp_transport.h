#pragma once
// The device back end's byte channel over a plain POSIX socket, so that the back end can
// be timed against the simulator without Wine. Blocking reads and writes with a poll
// limit: a stalled device ends the measurement instead of hanging it.
#include <cstdint>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"

namespace transferprobe {

class PosixTcpTransport : public tanzelot::S_ScannerFileIO {
 public:
  PosixTcpTransport() = default;
  ~PosixTcpTransport() override;

  int Open(const char* address, int kind) override;
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Close() override;
  int WaitPending() override { return 0; }
  int PollPending() override { return 0; }
  intptr_t GetDeviceHandle() override { return fd_; }
  void Abort() override {}
  void ClearAbort() override {}

 private:
  int fd_ = -1;
};

// Connects to ADDRESS:port on loopback; -1 when that fails.
int ConnectLoopback(const char* address, uint16_t port);
// Exactly `size` bytes, waiting at most `limitMs` for each piece; false on failure.
bool ReceiveAll(int fd, uint8_t* buffer, size_t size, int limitMs);
bool SendAll(int fd, const uint8_t* buffer, size_t size, int limitMs);

}  // namespace transferprobe
