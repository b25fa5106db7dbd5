#pragma once
// The scanner on USB: its still-image interface path opened as a file with overlapped
// input and output. One transfer at a time on the one OVERLAPPED record; a transfer the
// device does not finish within the limit is cancelled, and its end is awaited before
// the call returns, so no buffer is written after its owner let it go. An abort from
// another thread cancels the transfer on its way the same way, and refuses new ones
// until it is cleared.
#include <windows.h>

#include <mutex>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"
#include "common/win/scoped_kernel_handle.h"

namespace tanzelot {

class S_ScannerFileIO_USB : public S_ScannerFileIO {
 public:
  S_ScannerFileIO_USB() = default;
  ~S_ScannerFileIO_USB() override;

  int Open(const char* path, int kind) override;
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override;
  int Close() override;
  int WaitPending() override;
  int PollPending() override;
  intptr_t GetDeviceHandle() override;
  void Abort() override;
  void ClearAbort() override;

 private:
  enum class Transfer { kNone, kPending, kStartFailed };

  int Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async);
  // Cancels the transfer on its way and waits until the system has finished with it.
  void CancelAndDrain();

  // The file, the record and the state of the transfer are changed by the thread using
  // the transport under this mutex, and read under it by an abort from another thread;
  // nobody waits while holding it.
  std::mutex stateMutex_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped_{};
  tanz::ScopedKernelHandle event_;  // manual reset, used by every transfer
  Transfer transfer_ = Transfer::kNone;
  bool aborted_ = false;
  DWORD expected_ = 0;              // bytes the transfer on its way must move
};

}  // namespace tanzelot
