#pragma once
// The scanner on the network: one TCP connection to port 4567. The connection attempt,
// reads and writes give up after the overall limit; a failed connection attempt, a
// failed or timed-out read and a write that sent only part of its bytes close the
// socket (the device would take the next command for the rest of the broken one), and
// the back end must then open again. An abort from another thread shuts the connection
// down, so the waiting read fails at once and closes it; the device's late answer goes
// with the connection, so nothing of it is taken for the answer to a later command.
// An asynchronous read (the back end's read-ahead of the next image block) is taken from
// the socket when WaitPending completes it: the device's answer travels into the
// socket's buffer meanwhile, and is then taken in one piece instead of waited for.
#include <winsock2.h>

#include <atomic>
#include <mutex>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"
#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"

namespace tanzelot {

constexpr unsigned short kDevicePort = 4567;

class S_ScannerFileIO_TCP : public S_ScannerFileIO {
 public:
  S_ScannerFileIO_TCP() = default;
  ~S_ScannerFileIO_TCP() override;

  int Open(const char* address, int kind) override;
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Close() override;
  int WaitPending() override;
  int PollPending() override { return pending_ != nullptr ? -1 : 0; }
  intptr_t GetDeviceHandle() override { return 0; }
  void Abort() override;
  void ClearAbort() override { aborted_ = false; }
  bool LinkLost() override;

 private:
  // Waits one step for the socket; > 0 ready, 0 not yet, < 0 failed.
  int WaitForSocket(bool forWriting) const;

  void CloseSocket();
  // Reads exactly `size` bytes within the overall limit; 0 or the read failure.
  int ReadNow(uint8_t* buffer, uint32_t size, uint32_t* count);

  // The socket is closed and replaced by the thread using the transport, and shut down
  // by an abort from another: both under this mutex, so an abort never meets a closed
  // (and perhaps reused) socket number.
  std::mutex socketMutex_;
  ScopedSocket socket_;
  bool shutDown_ = false;             // by an abort; under socketMutex_
  std::atomic<bool> aborted_{false};  // ends a connection attempt at its next wait step
  uint8_t* pending_ = nullptr;  // the buffer of the asynchronous read not yet taken
  uint32_t pendingSize_ = 0;
  int32_t opened_ = 0;
  char address_[64] = {};
};

}  // namespace tanzelot
