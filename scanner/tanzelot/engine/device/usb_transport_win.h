#pragma once
// The scanner on USB: its still-image interface path opened as a file with overlapped
// input and output. One transfer at a time on the one OVERLAPPED record; a transfer the
// device does not finish within the limit is cancelled, and its end is awaited before
// the call returns, so no buffer is written after its owner let it go.
//
// An abort from another thread wakes the thread that waits for the transfer, which
// cancels it itself: the systems before 6.0 can cancel only the calling thread's
// transfers. New transfers are refused until the abort is cleared. The device still
// answers a read that was cut off: the next transfer first takes that answer (as long as
// the cut-off read could have waited for it), so it is never read as the answer to a
// later command.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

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
  bool LinkLost() override { return false; }

 private:
  enum class Transfer { kNone, kPending, kStartFailed };
  enum class Waited { kDone, kTimedOut, kAborted };

  // Starts a transfer on the record; false (with the system's error) when it could not
  // be started or is refused (another on its way, or an abort): `error` 0 then.
  bool Begin(bool write, void* buffer, uint32_t size, DWORD* moved, DWORD* error);
  int Start(bool write, void* buffer, uint32_t size, uint32_t* count, bool async);
  // Waits for the transfer on its way, at most `ms`; an abort ends the wait at once.
  Waited WaitForTransfer(DWORD ms);
  // Cancels the transfer on its way and waits until the system has finished with it.
  // `cutOff`: an abort ended the wait, so the device may still answer a read.
  void CancelAndDrain(bool cutOff);
  // Takes what the device still owes for a read that was cut off; false when an abort
  // came meanwhile.
  bool TakeLateAnswer();

  // The file, the record and the state of the transfer are changed by the thread using
  // the transport under this mutex, and read under it by an abort from another thread;
  // nobody waits while holding it.
  std::mutex stateMutex_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped_{};
  tanz::ScopedKernelHandle event_;       // manual reset, used by every transfer
  tanz::ScopedKernelHandle abortEvent_;  // manual reset, set from Abort to ClearAbort
  Transfer transfer_ = Transfer::kNone;
  bool aborted_ = false;
  DWORD expected_ = 0;          // bytes the transfer on its way must move
  bool reading_ = false;        // the transfer on its way is a read
  DWORD startedAt_ = 0;         // tick count when it started
  DWORD owed_ = 0;              // bytes of a cut-off read the device has yet to send
  DWORD owedUntil_ = 0;         // tick count when that read would have timed out
  std::vector<uint8_t> lateAnswer_;
};

}  // namespace tanzelot
