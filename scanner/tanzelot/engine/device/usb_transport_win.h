#pragma once
// The scanner on USB: its still-image interface path opened as a file with overlapped
// input and output. One transfer at a time on the one OVERLAPPED record; a transfer the
// device does not finish within the limit is cancelled, and its end is awaited before
// the call returns, so no buffer is written after its owner let it go.
#include <windows.h>

#include "scanner/tanzelot/engine/device/scanner_file_io.h"
#include "scanner/tanzelot/engine/winshared/scoped_kernel_handle.h"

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

 private:
  enum class Transfer { kNone, kPending, kStartFailed };

  int Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async);
  // Cancels the transfer on its way and waits until the system has finished with it.
  void CancelAndDrain();

  HANDLE file_ = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped_{};
  tanz::ScopedKernelHandle event_;  // manual reset, used by every transfer
  Transfer transfer_ = Transfer::kNone;
  DWORD expected_ = 0;              // bytes the transfer on its way must move
};

}  // namespace tanzelot
